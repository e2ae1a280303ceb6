// How many files the process holds open.
#pragma once

#include <filesystem>
#include <iterator>

namespace testing_support {

inline int OpenHandleCount() {
  namespace fs = std::filesystem;
  return static_cast<int>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

}  // namespace testing_support
