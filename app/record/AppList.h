// Windows' list of installed programs (Settings > Apps, Programs and Features): one entry for
// each aircraft folder the variation is installed in, for this user alone (no administrator
// rights), whose uninstall command starts the remover on that folder. Where the system has
// no such list nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/Env.h"

namespace app {

// What the entry names.
struct AppListEntry {
  std::string aircraftFolder;  // full, in the backslash form
  std::string textureFolder;   // full: where the files went
  std::string remover;         // the remover's program file, which the entry starts and shows
  std::uint64_t bytes = 0;     // the files installed
  std::string installDate;     // YYYYMMDD
};

// The entry's key below HKEY_CURRENT_USER: one per aircraft folder, in any letter case.
std::string AppListKey(const std::string& aircraftFolder);
// The remover beside the installer: its file name with "Remove" for "Install"; none for an
// installer whose name has no "Install".
std::string RemoverBeside(const std::string& installer);
// Today's date as the list shows an install's: YYYYMMDD, local time.
std::string TodayForAppList();

// The aircraft folders whose entries are in the list: the folder that holds each entry's
// texture folder. None where the system has no such list.
std::vector<std::string> AppListAircraftFolders(os::Env& env);

// Writes the entry, or writes it anew for an overwrite; false when the system refused.
bool RegisterInAppList(os::Env& env, const AppListEntry& entry);
void RemoveFromAppList(os::Env& env, const std::string& aircraftFolder);

}  // namespace app
