/*
 * Asks Windows for the running program's own file, as UTF-8, and cuts that path down to its
 * folder.
 */
#include "os/Windows.h"

#include <vector>

#include "os/ProgramFolder.h"
#include "os/WindowsText.h"

namespace os {

std::string ProgramFile() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    // A length equal to the buffer's size means the path was cut, so only a shorter one counts.
    if (length < path.size()) return Narrow(path.data(), length);
    path.resize(path.size() * 2);
  }
}

std::string ProgramFolder() {
  std::string file = ProgramFile();
  std::string::size_type slash = file.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace os
