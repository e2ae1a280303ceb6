#include "os/Windows.h"

#include <vector>

#include "os/ProgramFolder.h"
#include "os/WindowsText.h"

namespace os {

std::string ProgramFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      std::wstring file(path.data(), length);
      std::wstring::size_type slash = file.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::string() : Narrow(file.substr(0, slash));
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace os
