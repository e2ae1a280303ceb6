// Where the variation is installed, for a remover started outside any aircraft folder (in the
// download, from a shortcut): the aircraft folders that Windows' list of installed programs
// names for it, and those of the simulators' aircraft (as the installer finds them) that keep
// an install record beside a texture folder.
#pragma once

#include <string>
#include <vector>

#include "os/Env.h"

namespace app {

struct InstalledAircraft {
  std::vector<std::string> folders;     // each once in any letter case, sorted
  std::vector<std::string> simulators;  // the simulators' folders looked into
};

InstalledAircraft FindInstalledAircraft(os::Env& env);

// Whether the folder keeps a record of an install beside one of its texture folders.
bool HoldsInstallRecord(os::Env& env, const std::string& folder);

}  // namespace app
