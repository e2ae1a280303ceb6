// An open file that closes itself: whoever holds it owns the handle, on every path.
#pragma once

#include <utility>

#include "os/Env.h"

namespace os {

class File {
 public:
  File() = default;
  File(Env& env, FileHandle handle) : env_(&env), handle_(handle) {}
  ~File() { Close(); }
  File(File&& other) noexcept
      : env_(other.env_), handle_(std::exchange(other.handle_, kInvalidHandle)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      env_ = other.env_;
      handle_ = std::exchange(other.handle_, kInvalidHandle);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  FileHandle Get() const { return handle_; }
  bool IsOpen() const { return handle_ != kInvalidHandle; }

  // Closes the file held, if any; false when the system refused the close.
  bool Close() {
    if (handle_ == kInvalidHandle) return true;
    return env_->Close(std::exchange(handle_, kInvalidHandle));
  }

 private:
  Env* env_ = nullptr;
  FileHandle handle_ = kInvalidHandle;
};

}  // namespace os
