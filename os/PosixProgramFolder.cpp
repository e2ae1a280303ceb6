#include "os/ProgramFolder.h"

#include <unistd.h>
#include <climits>

#include "os/Paths.h"

namespace os {

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  std::string native(path, static_cast<std::size_t>(length));
  std::size_t slash = native.rfind('/');
  return FromNativePath(slash == 0 ? "/" : native.substr(0, slash));
}

}  // namespace os
