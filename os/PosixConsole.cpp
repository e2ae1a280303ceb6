/*
 * Console input and output over stdio, termios and signals. Interrupts are only noted: the handler
 * sets a flag that callers must poll through Interrupted, and nothing here clears it. Hidden input
 * talks to the controlling terminal, so it works with the standard streams redirected.
 */
#include "os/Console.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace os {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void MarkInterrupted(int) {
  interrupted = 1;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void WriteText(Stream stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream == Stream::Out ? stdout : stderr);
}

bool ErrorTakesControlSequences() {
  return ::isatty(STDERR_FILENO) != 0;
}

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = &MarkInterrupted;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() {
  return interrupted != 0;
}

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool ReadHiddenLine(const std::string& prompt, std::string& line) {
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (tty == nullptr) return false;
  int fd = ::fileno(tty);
  termios saved{};
  bool restore = ::tcgetattr(fd, &saved) == 0;
  if (restore) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Echoes the newline alone, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  std::fputs(prompt.c_str(), tty);
  // A stream open for both directions must be flushed between writing and reading.
  std::fflush(tty);
  line.clear();
  // Tells an empty line, which succeeds, from end of input before any character.
  bool got = false;
  for (int c; (c = std::fgetc(tty)) != EOF;) {
    got = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (restore) ::tcsetattr(fd, TCSAFLUSH, &saved);
  std::fclose(tty);
  return got;
}

}  // namespace os
