// A program that deletes its own file: where the system keeps the file of a running program
// (Windows), the program hands the deletion to a copy of itself in the temporary folder, started
// with the arguments below, which waits for it to end, deletes the file and goes too.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace os {

// Starts that copy for the running program's file; false when it could not be started.
// Where the system lets a running program's file go, there is nothing to hand off: false.
bool HandOffProgramRemoval(const std::string& program, const std::string& tempFolder);

// In the copy so started: waits for the program to end and deletes its file (only a file of
// the copy's own bytes), and answers the exit code; nothing when the arguments do not ask for
// it. A program that hands off calls this first thing in main().
std::optional<int> TakeOutProgramIfAsked(const std::vector<std::string>& args);

}  // namespace os
