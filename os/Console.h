// The terminal a command-line tool runs in, when it has one.
#pragma once

#include <string>

namespace os {

bool StandardErrorIsTerminal();
bool StandardInputIsTerminal();

// From now on an interrupt (Ctrl-C) or a request to terminate only marks the process as
// interrupted, so that a tool can end its work cleanly; Interrupted tells whether one came.
void CatchInterrupts();
bool Interrupted();

// Asks on the terminal with echo off and reads one line; false when there is no terminal or
// the input ended.
bool ReadHiddenLine(const std::string& prompt, std::string& line);

}  // namespace os
