// The terminal a command-line tool runs in, when it has one.
#pragma once

#include <string>
#include <vector>

namespace os {

// The program's arguments in UTF-8, the program's name first. On Windows they come from the
// wide command line: argv holds them in the ANSI code page, which loses what it cannot show.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

enum class Stream { Out, Error };
// Writes UTF-8 text to standard output or standard error: to a console as its characters
// (a Windows console shows bytes in its own code page), elsewhere as the bytes.
void WriteText(Stream stream, const std::string& text);
// Whether the terminal on standard error takes control sequences such as ESC [ K; false for a
// Windows console, whose versions do not all take them.
bool ErrorTakesControlSequences();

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
