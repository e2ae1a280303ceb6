// Windows' list of installed programs (Settings > Apps, Programs and Features): one entry for
// each aircraft folder the variation is installed in, for this user alone (no administrator
// rights), whose uninstall command starts the remover on that folder. Where the system has
// no such list nothing is written.
#pragma once

#include <cstdint>
#include <string>

#include "os/Env.h"

namespace app {

// What the entry names.
struct AppListEntry {
  std::string aircraftFolder;  // full, in the backslash form
  std::string textureFolder;   // full: where the files went
  std::string installer;       // the program file, for the icon
  std::string remover;         // the remover's program file
  std::uint64_t bytes = 0;     // the files installed
};

// The entry's key below HKEY_CURRENT_USER: one per aircraft folder, in any letter case.
std::string AppListKey(const std::string& aircraftFolder);
// The remover beside the installer: its file name with "Remove" for "Install".
std::string RemoverBeside(const std::string& installer);

// Writes the entry, or writes it anew for an overwrite; false when the system refused.
bool RegisterInAppList(os::Env& env, const AppListEntry& entry);
void RemoveFromAppList(os::Env& env, const std::string& aircraftFolder);

}  // namespace app
