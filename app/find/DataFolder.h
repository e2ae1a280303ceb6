// Where the installer's data folder (kv7-VAL-data) is: in the folder the installer was started
// in, as the simmer copied it there, else beside the program file. Once the installer moves on
// to an aircraft folder it found elsewhere, the data folder is named by its full path.
#pragma once

#include <optional>
#include <string>

#include "os/Env.h"

namespace app {

// The data folder to read from, as found at the start; none when there is none.
std::optional<std::string> FindDataFolder(os::Env& env);

// The data folder the run reads: ".\kv7-VAL-data" until SetDataFolder says otherwise.
const std::string& DataFolder();
void SetDataFolder(const std::string& folder);
// The repaint's archive and the unzip library's folder (with its trailing backslash) in it.
std::string VariationArchive();
std::string LibraryFolder();

// Whether the folder is one that an archive tool unpacked a single file of a zip into, to
// start it from inside the zip: Windows' own "Temp1_<name>.zip", 7-Zip's "7zO...", WinRAR's
// "Rar$EX...", WinZip's "wz..." in the temporary folder.
bool IsInsideAZip(os::Env& env, const std::string& folder);

}  // namespace app
