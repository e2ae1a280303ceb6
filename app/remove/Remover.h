// kv7-VAL-Remove: takes the variation out of the aircraft in the working folder again. The
// start checks are the installer's; then the copies, one question, Aircraft.cfg in one
// replacement, the repaint's files out of each copy's texture folder, and a report. Every word
// to the user is a box.
#pragma once

#include <string>
#include <vector>

#include "os/Env.h"

namespace app {

// `folder`: the aircraft folder to name in the question, for a run that was not started there.
void RunRemover(os::Env* env = os::Env::Default(), const std::string& folder = "");

}  // namespace app
