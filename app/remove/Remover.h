// kv7-VAL-Remove: takes the variation out of the aircraft in the working folder again. The
// start checks are the installer's; then the copies, one question, Aircraft.cfg in one
// replacement, the repaint's files out of each copy's texture folder, and a report. Every word
// to the user is a box.
#pragma once

#include <string>
#include <vector>

#include "os/Env.h"

namespace app {

void RunRemover(os::Env* env = os::Env::Default());

// As the program starts it: without arguments in the working folder; with the aircraft's
// folder as Windows' list of installed programs gives it, there, the repaint's archive read
// from where the remover was started. The program's exit code.
int RunRemoverWith(const std::vector<std::string>& args, os::Env* env = os::Env::Default());

}  // namespace app
