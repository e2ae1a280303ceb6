// An Env that counts the reads and opens that reach the system, and can give every volume a
// label.
#pragma once

#include <string>

#include "os/EnvWrapper.h"

namespace testing_support {

class CountingEnv : public os::EnvWrapper {
 public:
  int reads = 0;
  int opens = 0;
  int closes = 0;
  std::string label;
  std::int32_t Read(os::FileHandle file, void* buffer, std::int32_t count) override {
    ++reads;
    return EnvWrapper::Read(file, buffer, count);
  }
  os::FileHandle OpenRead(const std::string& path) override {
    os::FileHandle file = EnvWrapper::OpenRead(path);
    if (file != os::kInvalidHandle) ++opens;
    return file;
  }
  bool Close(os::FileHandle file) override {
    ++closes;
    return EnvWrapper::Close(file);
  }
  bool GetVolumeInformation(const std::string& root, os::VolumeInformation& info) override {
    bool ok = EnvWrapper::GetVolumeInformation(root, info);
    if (!label.empty()) info.label = label;
    return ok;
  }
};

}  // namespace testing_support
