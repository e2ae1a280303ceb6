// Administrator rights on Windows: whether the program runs with them, and starting it again
// with them through the system's elevation prompt.
#pragma once

#include <string>

namespace os {

// False also where the system cannot tell (no elevation there).
bool RunsElevated();
// Starts the program file again in the folder (backslash form), through the prompt; false,
// with the system's last error, when the user declined (1223) or the system refused.
bool StartProgramElevated(const std::string& program, const std::string& folder);

}  // namespace os
