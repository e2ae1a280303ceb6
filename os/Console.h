// The terminal a command-line tool runs in, when it has one.
#pragma once

#include <string>

namespace os {

bool StandardErrorIsTerminal();
bool StandardInputIsTerminal();

// Asks on the terminal with echo off and reads one line; false when there is no terminal or
// the input ended.
bool ReadHiddenLine(const std::string& prompt, std::string& line);

}  // namespace os
