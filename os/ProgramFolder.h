// Where the running program's file lies.
#pragma once

#include <string>

namespace os {

// The program file, in the backslash form; empty when the system cannot tell.
std::string ProgramFile();
// The folder of the program file, in the backslash form; empty when the system cannot tell.
std::string ProgramFolder();

}  // namespace os
