// Where the aircraft is when the installer is not started in its folder: the simulators of
// this file format that the machine has, and in each every SimObjects\Airplanes\* folder whose
// Aircraft.cfg is the base model's.
#pragma once

#include <string>
#include <vector>

#include "os/Env.h"

namespace app {

// The simulators' install folders in the backslash form: on Windows as their own registry
// entries give them; elsewhere inside the Wine prefixes ($WINEPREFIX, ~/.wine and Steam's
// compatdata/*/pfx), from each prefix's registry files.
std::vector<std::string> SimulatorFolders(os::Env& env);

// The aircraft's folders in those simulators, each once (in any letter case), sorted.
std::vector<std::string> AircraftFolders(os::Env& env);

}  // namespace app
