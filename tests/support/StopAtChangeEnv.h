// A run cut off as a power cut or a killed process cuts it, after leveldb's
// FaultInjectionTestEnv: from its n-th change on (a file written, replaced, moved or deleted, a
// folder made or removed, a registry key set), nothing reaches the disk any more. The change
// itself fails and so does every later one; reads go on, so that the program runs on against a
// disk that no longer takes anything, and what is on it is what a dead run leaves.
//
// As a power cut, it also loses what was not made durable yet: a folder made, a file deleted
// or a folder removed is lasting only once its folder was synced (a replace or a move into that
// folder, which sync it, or a flush of the volume). The system writes folders when it likes,
// and the cut finds the worst of it: the files deleted from the aircraft folder itself gone,
// everything else that did not last undone.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/AsciiCase.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"

namespace testing_support {

class StopAtChangeEnv : public os::EnvWrapper {
 public:
  // stopAt: the change that does not happen, counted from 1; 0 for a run that is never cut.
  // powerCut: what was not made durable before it is lost too.
  explicit StopAtChangeEnv(int stopAt = 0, bool powerCut = false)
      : stopAt_(stopAt), powerCut_(powerCut) {}

  // The changes the run asked for, the refused ones included.
  int changes() const { return changes_; }
  bool stopped() const { return stopped_; }

  bool CreateFolder(const std::string& path) override {
    if (!Change() || !EnvWrapper::CreateFolder(path)) return false;
    Unsynced({Pending::Made, path, {}});
    return true;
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
    if (!Change()) return false;
    std::string contents;
    bool read = os::ReadWholeFile(*target(), path, contents);
    if (!EnvWrapper::DeleteFile(path)) return false;
    if (read) Unsynced({Pending::Deleted, path, contents});
    return true;
  }
  bool MoveFile(const std::string& from, const std::string& to) override {
    if (!Change() || !EnvWrapper::MoveFile(from, to)) return false;
    Synced(FolderOf(from));
    Synced(FolderOf(to));
    return true;
  }
  bool RemoveFolder(const std::string& path) override {
    if (!Change() || !EnvWrapper::RemoveFolder(path)) return false;
    Unsynced({Pending::Removed, path, {}});
    return true;
  }
  bool ReplaceFileContents(const std::string& path, const std::string& contents) override {
    if (!Change() || !EnvWrapper::ReplaceFileContents(path, contents)) return false;
    Synced(FolderOf(path));
    return true;
  }
  bool CopyFile(const std::string& from, const std::string& to) override {
    if (!Change() || !EnvWrapper::CopyFile(from, to)) return false;
    Synced(FolderOf(to));
    return true;
  }
  bool DeleteProgramFile(const std::string& path) override { return DeleteFile(path); }
  bool FlushVolume(const std::string& path) override {
    if (stopped_) return false;
    pending_.clear();
    return EnvWrapper::FlushVolume(path);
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
  struct Pending {
    enum Kind { Made, Deleted, Removed } kind;
    std::string path;
    std::string contents;  // of a file deleted
  };

  static std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? "." : path.substr(0, slash);
  }
  static std::filesystem::path Native(const std::string& path) {
    return std::filesystem::path(os::ToNativePath(path));
  }
  void Unsynced(Pending change) {
    if (powerCut_) pending_.push_back(std::move(change));
  }
  // A folder synced: the changes of its entries last.
  void Synced(const std::string& folder) {
    std::erase_if(pending_, [&folder](const Pending& change) {
      return os::EqualIgnoringAsciiCase(FolderOf(change.path), folder);
    });
  }
  bool Change() {
    ++changes_;
    if (stopAt_ > 0 && changes_ >= stopAt_ && !stopped_) {
      stopped_ = true;
      LoseWhatDidNotLast();
    }
    return !stopped_;
  }
  // The changes that had not reached the disk, undone last first.
  void LoseWhatDidNotLast() {
    std::error_code error;
    for (auto change = pending_.rbegin(); change != pending_.rend(); ++change) {
      if (change->kind == Pending::Deleted && FolderOf(change->path) == ".") continue;
      std::filesystem::path path = Native(change->path);
      switch (change->kind) {
        case Pending::Made:
          std::filesystem::remove_all(path, error);
          break;
        case Pending::Deleted:
          std::ofstream(path, std::ios::binary) << change->contents;
          break;
        case Pending::Removed:
          std::filesystem::create_directory(path, error);
          break;
      }
    }
    pending_.clear();
  }

  int stopAt_;
  bool powerCut_;
  int changes_ = 0;
  bool stopped_ = false;
  std::vector<Pending> pending_;
};

}  // namespace testing_support
