// An Env that hands every call to another one; tests derive from it and override single calls.
#pragma once

#include "os/Env.h"

namespace os {

// Passes file, folder, volume, library, registry and error calls straight through one pointer, so
// a derived class changes just the calls it overrides and the rest behave as the target does. It
// keeps no state besides that pointer: open handles, the current folder and the last error stay
// with the target, and wrappers around the same target share them. As a target can itself be a
// wrapper, several can be chained, the outermost seeing a call first. A pure virtual function
// added to Env needs a forward here too, or this class becomes abstract and can't be created.
class EnvWrapper : public Env {
 public:
  // The target is borrowed: it must not be null and must outlive the wrapper, which never deletes
  // it. The default argument is evaluated at each construction that names no target.
  explicit EnvWrapper(Env* target = Env::Default()) : target_(target) {}

  // Gives an override the way to the wrapped Env itself, for instance to let the first calls
  // through and fail a later one, without coming back into its own override.
  Env* target() const { return target_; }

  std::uint32_t GetFileAttributes(const std::string& path) override {
    return target_->GetFileAttributes(path);
  }
  bool CreateFolder(const std::string& path) override { return target_->CreateFolder(path); }
  // Handles come back exactly as the target gave them, so one opened through the wrapper also
  // works on the target directly, and the other way round.
  FileHandle OpenRead(const std::string& path) override { return target_->OpenRead(path); }
  FileHandle CreateForWrite(const std::string& path) override {
    return target_->CreateForWrite(path);
  }
  FileHandle CreateNew(const std::string& path) override { return target_->CreateNew(path); }
  std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) override {
    return target_->Read(file, buffer, count);
  }
  std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) override {
    return target_->Write(file, buffer, count);
  }
  std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override {
    return target_->Seek(file, offset, origin);
  }
  std::int64_t FileSize(FileHandle file) override { return target_->FileSize(file); }
  // Bytes copied here pass through neither Read nor Write of the wrapper. A derived class that
  // counts or fails writes must override this as well; returning -1 with nothing copied tells the
  // caller that this way of copying is not available.
  std::int64_t CopyRange(FileHandle from, FileHandle to, std::int64_t count) override {
    return target_->CopyRange(from, to, count);
  }
  bool Close(FileHandle file) override { return target_->Close(file); }
  bool DeleteFile(const std::string& path) override { return target_->DeleteFile(path); }
  bool MoveFile(const std::string& from, const std::string& to) override {
    return target_->MoveFile(from, to);
  }
  bool RemoveFolder(const std::string& path) override { return target_->RemoveFolder(path); }
  std::int32_t GetFileDate(FileHandle file) override { return target_->GetFileDate(file); }
  bool SetFileDate(FileHandle file, std::int32_t dosDateTime) override {
    return target_->SetFileDate(file, dosDateTime);
  }
  // The target does all the steps of the replacement on itself, so overrides of CreateNew, Write
  // or MoveFile in a derived class are not called for them. To make a replacement fail, override
  // this function.
  bool ReplaceFileContents(const std::string& path, const std::string& contents) override {
    return target_->ReplaceFileContents(path, contents);
  }
  bool CopyFile(const std::string& from, const std::string& to) override {
    return target_->CopyFile(from, to);
  }
  bool DeleteProgramFile(const std::string& path) override {
    return target_->DeleteProgramFile(path);
  }
  void RemoveAbandonedCopies(const std::string& path) override {
    target_->RemoveAbandonedCopies(path);
  }
  bool FlushVolume(const std::string& path) override { return target_->FlushVolume(path); }
  std::string CurrentFolder() override { return target_->CurrentFolder(); }
  bool SetCurrentFolder(const std::string& path) override {
    return target_->SetCurrentFolder(path);
  }
  std::string TempFolder() override { return target_->TempFolder(); }
  std::string FullPathName(const std::string& path) override { return target_->FullPathName(path); }
  std::string VolumeRootOf(const std::string& fullPath) override {
    return target_->VolumeRootOf(fullPath);
  }
  std::uint32_t GetDriveType(const std::string& root) override {
    return target_->GetDriveType(root);
  }
  std::uint32_t GetLogicalDrives() override { return target_->GetLogicalDrives(); }
  // An override that returns false should also set the last error, as Env promises one:
  // SetLastError(kErrorNotReady) followed by false makes LastError give 21, as for a drive with no
  // disk.
  bool GetVolumeInformation(const std::string& root, VolumeInformation& info) override {
    return target_->GetVolumeInformation(root, info);
  }
  // Independent of the call it announces: overriding this to return false still leaves
  // GetDiskFreeSpaceEx forwarding to the target.
  bool HasDiskFreeSpaceEx() override { return target_->HasDiskFreeSpaceEx(); }
  bool GetDiskFreeSpaceEx(const std::string& root, std::uint64_t& freeToCaller,
                          std::uint64_t& totalBytes) override {
    return target_->GetDiskFreeSpaceEx(root, freeToCaller, totalBytes);
  }
  bool GetDiskFreeSpace(const std::string& root, std::uint32_t& sectorsPerCluster,
                        std::uint32_t& bytesPerSector, std::uint32_t& freeClusters,
                        std::uint32_t& totalClusters) override {
    return target_->GetDiskFreeSpace(root, sectorsPerCluster, bytesPerSector, freeClusters,
                                     totalClusters);
  }
  // Forwarded on the caller's own thread, which matters because the mode belongs to the calling
  // thread.
  std::uint32_t SetErrorMode(std::uint32_t mode) override { return target_->SetErrorMode(mode); }
  bool CanStartElevated() override { return target_->CanStartElevated(); }
  bool StartElevated() override { return target_->StartElevated(); }
  LibraryHandle LoadLibrary(const std::string& path) override { return target_->LoadLibrary(path); }
  void* GetProcAddress(LibraryHandle library, const std::string& name) override {
    return target_->GetProcAddress(library, name);
  }
  bool FreeLibrary(LibraryHandle library) override { return target_->FreeLibrary(library); }
  std::string LoaderError() override { return target_->LoaderError(); }
  std::vector<std::string> FolderEntries(const std::string& path) override {
    return target_->FolderEntries(path);
  }
  std::string EnvironmentVariable(const std::string& name) override {
    return target_->EnvironmentVariable(name);
  }
  bool ReadRegistryText(RegistryRoot root, const std::string& key, const std::string& name,
                        std::string& text) override {
    return target_->ReadRegistryText(root, key, name, text);
  }
  bool WriteRegistryValues(RegistryRoot root, const std::string& key,
                           const std::vector<RegistryValue>& values) override {
    return target_->WriteRegistryValues(root, key, values);
  }
  bool DeleteRegistryKey(RegistryRoot root, const std::string& key) override {
    return target_->DeleteRegistryKey(root, key);
  }
  std::vector<std::string> RegistrySubkeys(RegistryRoot root, const std::string& key) override {
    return target_->RegistrySubkeys(root, key);
  }
  // Reads the target's error, so a failure that an override makes up is not seen here until it is
  // stored through SetLastError; until then the code of an earlier call shows.
  std::uint32_t LastError() override { return target_->LastError(); }
  void SetLastError(std::uint32_t code) override { target_->SetLastError(code); }

 private:
  Env* target_;
};

}  // namespace os
