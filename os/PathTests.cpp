#include "os/PathTests.h"

namespace os {

bool IsExistingFolder(Env& env, const std::string& path) {
  if (path.empty()) return false;
  std::uint32_t attributes = env.GetFileAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) != 0;
}

bool IsExistingFile(Env& env, const std::string& path) {
  if (path.empty()) return false;
  std::uint32_t attributes = env.GetFileAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) == 0;
}

}  // namespace os
