// A file held open as a running writer holds its pending file: without sharing its
// deletion, so that a clean-up leaves it alone.
#pragma once

#include "os/Windows.h"

#include <filesystem>

namespace testing_support {

class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path)
      : file_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

}  // namespace testing_support
