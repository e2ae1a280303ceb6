// A run cut off as a power cut or a killed process cuts it, after leveldb's
// FaultInjectionTestEnv: from its n-th change on (a file written, replaced, moved or deleted, a
// folder made or removed, a registry key set), nothing reaches the disk any more. The change
// itself fails and so does every later one; reads go on, so that the program runs on against a
// disk that no longer takes anything, and what is on it is what a dead run leaves.
#pragma once

#include "os/EnvWrapper.h"

namespace testing_support {

class StopAtChangeEnv : public os::EnvWrapper {
 public:
  // stopAt: the change that does not happen, counted from 1; 0 for a run that is never cut.
  explicit StopAtChangeEnv(int stopAt = 0) : stopAt_(stopAt) {}

  // The changes the run asked for, the refused ones included.
  int changes() const { return changes_; }
  bool stopped() const { return stopped_; }

  bool CreateFolder(const std::string& path) override {
    return Change() && EnvWrapper::CreateFolder(path);
  }
  os::FileHandle CreateForWrite(const std::string& path) override {
    return Change() ? EnvWrapper::CreateForWrite(path) : os::kInvalidHandle;
  }
  os::FileHandle CreateNew(const std::string& path) override {
    return Change() ? EnvWrapper::CreateNew(path) : os::kInvalidHandle;
  }
  std::int32_t Write(os::FileHandle file, const void* buffer, std::int32_t count) override {
    return stopped_ ? -1 : EnvWrapper::Write(file, buffer, count);
  }
  bool DeleteFile(const std::string& path) override {
    return Change() && EnvWrapper::DeleteFile(path);
  }
  bool MoveFile(const std::string& from, const std::string& to) override {
    return Change() && EnvWrapper::MoveFile(from, to);
  }
  bool RemoveFolder(const std::string& path) override {
    return Change() && EnvWrapper::RemoveFolder(path);
  }
  bool ReplaceFileContents(const std::string& path, const std::string& contents) override {
    return Change() && EnvWrapper::ReplaceFileContents(path, contents);
  }
  void RemoveAbandonedCopies(const std::string& path) override {
    if (!stopped_) EnvWrapper::RemoveAbandonedCopies(path);
  }
  bool WriteRegistryValues(os::RegistryRoot root, const std::string& key,
                           const std::vector<os::RegistryValue>& values) override {
    return Change() && EnvWrapper::WriteRegistryValues(root, key, values);
  }
  bool DeleteRegistryKey(os::RegistryRoot root, const std::string& key) override {
    return Change() && EnvWrapper::DeleteRegistryKey(root, key);
  }

 private:
  bool Change() {
    ++changes_;
    if (stopAt_ > 0 && changes_ >= stopAt_) stopped_ = true;
    return !stopped_;
  }

  int stopAt_;
  int changes_ = 0;
  bool stopped_ = false;
};

}  // namespace testing_support
