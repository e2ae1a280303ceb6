#include <io.h>
#include "os/Windows.h"

#include <shellapi.h>

#include <algorithm>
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

// A console's own handle, not a file or a pipe standing in for it.
bool IsConsole(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void WriteText(Stream stream, const std::string& text) {
  std::FILE* file = stream == Stream::Out ? stdout : stderr;
  HANDLE handle = ::GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!IsConsole(handle, mode)) {
    std::fwrite(text.data(), 1, text.size(), file);
    return;
  }
  // What the C library holds goes first, so that the order stays.
  std::fflush(file);
  std::wstring wide = Widen(text);
  for (std::size_t at = 0; at < wide.size();) {
    DWORD done = 0;
    DWORD count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 16384));
    if (!::WriteConsoleW(handle, wide.data() + at, count, &done, nullptr) || done == 0) return;
    at += done;
  }
}

// Windows 7 and 8 consoles show ESC [ K as it is, and so does Wine's console, which takes the
// virtual-terminal mode and still keeps the escape in its screen: a console's line is erased
// with blanks, which every console shows alike.
bool ErrorTakesControlSequences() {
  return false;
}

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
  // The standard handles hold the console open already: it is shared both ways, as Windows
  // requires for a console's buffers.
  constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, kShared, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, kShared, nullptr,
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
