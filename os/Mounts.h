// The mounted volumes of this system, as the kernel lists them.
#pragma once

#include <string>
#include <vector>

namespace os {

struct Mount {
  std::string mountPoint;  // native path
  std::string fileSystem;  // "ext4", "tmpfs", "nfs4", ...
  std::string source;      // "/dev/sdb1", "server:/share", ...
  unsigned major = 0;
  unsigned minor = 0;
};

std::vector<Mount> ReadMounts();

// The mount that holds the native path: the one with the longest mount point it lies below.
const Mount* MountHolding(const std::vector<Mount>& mounts, const std::string& nativePath);

// Drive type of a mounted volume in the system's numbering.
std::uint32_t DriveTypeOf(const Mount& mount);

// The file system's label, where the system knows one.
std::string LabelOf(const Mount& mount);

}  // namespace os
