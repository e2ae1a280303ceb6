// Whether only the file's owner may use it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace testing_support {

inline bool IsOwnersAlone(const std::string& nativePath) {
  struct stat info {};
  return ::stat(nativePath.c_str(), &info) == 0 && (info.st_mode & 0777) == 0600;
}

}  // namespace testing_support
