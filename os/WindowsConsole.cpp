#include <io.h>
#include "os/Windows.h"

#include <atomic>
#include <cstdio>

#include "os/Console.h"
#include "os/WindowsText.h"

namespace os {
namespace {

std::atomic<bool> interrupted{false};

// Ctrl-C, Ctrl-Break and the console's close: the tool ends its work itself.
BOOL WINAPI MarkInterrupted(DWORD) {
  interrupted = true;
  return TRUE;
}

}  // namespace

void CatchInterrupts() {
  ::SetConsoleCtrlHandler(&MarkInterrupted, TRUE);
}

bool Interrupted() {
  return interrupted;
}

bool StandardErrorIsTerminal() {
  return ::_isatty(::_fileno(stderr)) != 0;
}

bool StandardInputIsTerminal() {
  return ::_isatty(::_fileno(stdin)) != 0;
}

bool ReadHiddenLine(const std::string& prompt, std::string& line) {
  HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  DWORD saved = 0;
  bool restore = ::GetConsoleMode(in, &saved) != 0;
  if (restore) ::SetConsoleMode(in, (saved | ENABLE_LINE_INPUT) & ~ENABLE_ECHO_INPUT);
  std::wstring wide = Widen(prompt);
  DWORD done = 0;
  if (out != INVALID_HANDLE_VALUE) {
    ::WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
  }
  std::wstring answer;
  bool got = false;
  wchar_t buffer[256];
  for (DWORD read = 0; ::ReadConsoleW(in, buffer, 256, &read, nullptr) && read > 0;) {
    got = true;
    answer.append(buffer, read);
    if (answer.find(L'\n') != std::wstring::npos) break;
  }
  answer = answer.substr(0, answer.find_first_of(L"\r\n"));
  if (restore) ::SetConsoleMode(in, saved);
  if (out != INVALID_HANDLE_VALUE) {
    ::WriteConsoleW(out, L"\r\n", 2, &done, nullptr);
    ::CloseHandle(out);
  }
  ::CloseHandle(in);
  line = Narrow(answer);
  return got;
}

}  // namespace os
