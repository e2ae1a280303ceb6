// A removable drive for tests: plays a floppy drive A: whose disks are folders of real files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/EnvWrapper.h"
#include "os/Paths.h"

namespace testing_support {

// Calls with a path on A: are answered from the public fields, and other paths go on to the
// wrapped Env. A test changes the fields between calls to swap disks or to make a call fail.
class FloppyEnv : public os::EnvWrapper {
 public:
  struct Disk {
    std::string label;
    std::filesystem::path files;
  };
  // Empty means that no disk is in the drive. The two free-space calls do not look at it; they
  // follow their own switches.
  std::optional<Disk> inserted;
  // Bit 0 is A:. The mask is returned as it stands, so the machine's real drives do not appear in
  // it.
  std::uint32_t logicalDrives = 1u << 0;
  std::uint32_t errorWithoutDisk = os::kErrorNotReady;
  bool hasExtendedCall = true;
  bool extendedCallFails = false;
  bool olderCallFails = false;
  // Both sizes lie above 4,294,967,295, so code that cuts them to 32 bits gives a visibly wrong
  // number.
  std::uint64_t freeBytes = 5'000'000'000ull;
  std::uint64_t totalBytes = 6'000'000'000ull;
  // Keeps each mode in the order it was set, so a test can see that a caller put the old one back.
  std::vector<std::uint32_t> errorModes;
  std::uint32_t errorMode = 0;

  static bool OnFloppy(const std::string& path) {
    // The length check also guarantees that OnDisk can cut off three characters. A bare "A:" is
    // therefore not taken as the floppy.
    return path.size() >= 3 && (path[0] == 'A' || path[0] == 'a') && path[1] == ':';
  }

  std::uint32_t GetDriveType(const std::string& root) override {
    return OnFloppy(root) ? os::kDriveRemovable : EnvWrapper::GetDriveType(root);
  }
  std::uint32_t GetLogicalDrives() override { return logicalDrives; }
  bool GetVolumeInformation(const std::string& root, os::VolumeInformation& info) override {
    if (!OnFloppy(root)) return EnvWrapper::GetVolumeInformation(root, info);
    if (!inserted) {
      SetLastError(errorWithoutDisk);
      return false;
    }
    // Only the label is filled in; the other fields keep what the caller had in them.
    info.label = inserted->label;
    return true;
  }
  bool HasDiskFreeSpaceEx() override { return hasExtendedCall; }
  bool GetDiskFreeSpaceEx(const std::string& root, std::uint64_t& free,
                          std::uint64_t& total) override {
    if (!OnFloppy(root)) return EnvWrapper::GetDiskFreeSpaceEx(root, free, total);
    if (extendedCallFails) return false;
    free = freeBytes;
    total = totalBytes;
    return true;
  }
  bool GetDiskFreeSpace(const std::string& root, std::uint32_t& sectors, std::uint32_t& bytes,
                        std::uint32_t& freeClusters, std::uint32_t& clusters) override {
    if (!OnFloppy(root)) {
      return EnvWrapper::GetDiskFreeSpace(root, sectors, bytes, freeClusters, clusters);
    }
    if (olderCallFails) return false;
    // A cluster is 8 * 512 = 4096 bytes, so both products below need 64-bit arithmetic.
    sectors = 8;
    bytes = 512;
    freeClusters = 3'000'000;   // 12.288 GB
    clusters = 4'000'000'000u;  // 16.384 TB
    return true;
  }
  std::uint32_t SetErrorMode(std::uint32_t mode) override {
    errorModes.push_back(mode);
    // Returns the mode that was set before, which the caller needs to restore it.
    return std::exchange(errorMode, mode);
  }
  // Paths on A: stand for the files of the disk in the drive.
  std::string OnDisk(const std::string& path) const {
    // A disk must be inserted, so callers test that first. Cutting three characters turns
    // "A:\x.zip" into "x.zip" inside the disk's folder.
    return os::FromNativePath((inserted->files / path.substr(3)).string());
  }
  std::string FullPathName(const std::string& path) override {
    return OnFloppy(path) ? path : EnvWrapper::FullPathName(path);
  }
  std::string VolumeRootOf(const std::string& fullPath) override {
    return OnFloppy(fullPath) ? "A:\\" : EnvWrapper::VolumeRootOf(fullPath);
  }
  std::uint32_t GetFileAttributes(const std::string& path) override {
    if (!OnFloppy(path)) return EnvWrapper::GetFileAttributes(path);
    if (!inserted) return os::kInvalidAttributes;
    return EnvWrapper::GetFileAttributes(OnDisk(path));
  }
  os::FileHandle OpenRead(const std::string& path) override {
    if (!OnFloppy(path)) return EnvWrapper::OpenRead(path);
    if (!inserted) {
      SetLastError(os::kErrorNotReady);
      return os::kInvalidHandle;
    }
    return EnvWrapper::OpenRead(OnDisk(path));
  }
};

}  // namespace testing_support
