// kv7-VAL-Remove as the program starts: in an aircraft folder, with the aircraft's folder given
// (as Windows' list of installed programs starts it), or anywhere else, where it looks for the
// aircraft the variation is installed in.
#pragma once

#include <string>
#include <vector>

#include "os/Env.h"

namespace app {

// Without arguments: in the working folder when it holds Aircraft.cfg; else the installs found
// (one: its folder named in the remover's one question; several: a list to pick from; none:
// a box that says where it looked). With the aircraft's folder: there, the repaint's archive
// read from where the remover was started. The program's exit code.
int RunRemoverWith(const std::vector<std::string>& args, os::Env* env = os::Env::Default());

}  // namespace app
