#include "os/ProgramRemoval.h"

#include "os/Windows.h"

#include <cstdlib>
#include <string>

#include "os/WindowsText.h"

namespace os {
namespace {

constexpr wchar_t kTakeOut[] = L"--take-out-program";
constexpr DWORD kWaitForProgram = 60 * 1000;
constexpr int kDeleteTries = 100;  // a tenth of a second apart

bool SameBytes(const std::wstring& a, const std::wstring& b) {
  auto read = [](const std::wstring& path, std::string& bytes) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart < (1 << 28);
    if (ok) {
      bytes.resize(static_cast<std::size_t>(size.QuadPart));
      DWORD got = 0;
      ok = bytes.empty() ||
           (::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
            got == bytes.size());
    }
    ::CloseHandle(file);
    return ok;
  };
  std::string first;
  std::string second;
  return read(a, first) && read(b, second) && first == second;
}

std::wstring OwnFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool Start(const std::wstring& copy, const std::wstring& program, HANDLE held,
           const std::wstring& folder) {
  std::wstring command = L"\"" + copy + L"\" " + kTakeOut + L" " +
                         std::to_wstring(::GetCurrentProcessId()) + L" \"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The copy inherits the handle that deletes it once the last one closes: its own end.
  if (!::CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr,
                        held != INVALID_HANDLE_VALUE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                        &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

}  // namespace

bool HandOffProgramRemoval(const std::string& program, const std::string& tempFolder) {
  std::wstring folder = Widen(tempFolder);
  std::wstring copy =
      folder + L"\\kv7-VAL-Remove-" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
  std::wstring original = Widen(program);
  if (!::CopyFileW(original.c_str(), copy.c_str(), FALSE)) return false;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE held = ::CreateFileW(copy.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                              OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (held != INVALID_HANDLE_VALUE) {
    bool started = Start(copy, original, held, folder);
    // Closing it deletes the copy unless the copy runs and holds it.
    ::CloseHandle(held);
    if (started) return true;
    if (!::CopyFileW(original.c_str(), copy.c_str(), FALSE)) return false;
  }
  // Without that handle the copy stays in the temporary folder, which the system empties.
  if (Start(copy, original, INVALID_HANDLE_VALUE, folder)) return true;
  DWORD error = ::GetLastError();
  ::DeleteFileW(copy.c_str());
  ::SetLastError(error);
  return false;
}

std::optional<int> TakeOutProgramIfAsked(const std::vector<std::string>& args) {
  if (args.size() != 4 || Widen(args[1]) != kTakeOut) return std::nullopt;
  DWORD id = static_cast<DWORD>(std::strtoul(args[2].c_str(), nullptr, 10));
  if (HANDLE waited = ::OpenProcess(SYNCHRONIZE, FALSE, id)) {
    ::WaitForSingleObject(waited, kWaitForProgram);
    ::CloseHandle(waited);
  }
  std::wstring program = Widen(args[3]);
  // Only the program this copy was made of goes.
  if (!SameBytes(program, OwnFile())) return 1;
  for (int attempt = 0; attempt < kDeleteTries; ++attempt) {
    if (::DeleteFileW(program.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND) return 0;
    ::Sleep(100);
  }
  return 1;
}

}  // namespace os
