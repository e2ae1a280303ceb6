/*
 * Reads the elevation flag from the process's own token, and starts a program with the shell's
 * "runas" verb, which brings up the prompt.
 */
#include "os/WindowsElevation.h"

#include "os/Windows.h"

#include <shellapi.h>

#include "os/WindowsText.h"

namespace os {

bool RunsElevated() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  bool known = ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  ::CloseHandle(token);
  // A failed query leaves the flag zeroed and counts as not elevated.
  return known && elevation.TokenIsElevated != 0;
}

bool StartProgramElevated(const std::string& program, const std::string& folder) {
  std::wstring file = Widen(program);
  std::wstring directory = Widen(folder);
  // The structure holds bare pointers into file and directory, so both strings must live until the
  // call returns.
  SHELLEXECUTEINFOW start{};
  start.cbSize = sizeof start;
  // The prompt belongs to the program's window, and the call returns once it is answered.
  start.fMask = SEE_MASK_NOASYNC;
  start.hwnd = ::GetActiveWindow();
  start.lpVerb = L"runas";
  start.lpFile = file.c_str();
  start.lpDirectory = directory.c_str();
  start.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExW(&start) != FALSE;
}

}  // namespace os
