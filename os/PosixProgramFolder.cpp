/*
 * Reads the kernel's link to the running executable and turns the path into the backslash form;
 * the folder is that path cut at its last backslash.
 */
#include "os/ProgramFolder.h"

#include <unistd.h>
#include <climits>

#include "os/Paths.h"

namespace os {

std::string ProgramFile() {
  char path[PATH_MAX];
  // readlink writes no ending zero, so the returned length bounds the string.
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  return FromNativePath(std::string(path, static_cast<std::size_t>(length)));
}

std::string ProgramFolder() {
  std::string file = ProgramFile();
  std::size_t slash = file.rfind('\\');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? "\\" : file.substr(0, slash);
}

}  // namespace os
