/*
 * Parses the kernel's mount table into a list, finds the entry that holds a path, and derives a
 * drive type and a label from that entry. The type comes from the file system's name first and
 * from sysfs by device number after that; the label comes from matching the source device against
 * the links udev keeps. Nothing is cached: each ReadMounts call reads the table anew.
 */
#include "os/Mounts.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include "os/Env.h"

namespace os {
namespace {

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// The kernel writes blanks and the like in mount points as backslash and three octal digits,
// udev writes them in label names as \xNN.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. The bound on i + 3 leaves a sequence cut off
    // by the end of the text as it is.
    if (text[i] == '\\' && i + 3 < text.size() && IsOctal(text[i + 1]) && IsOctal(text[i + 2]) &&
        IsOctal(text[i + 3])) {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                               (text[i + 3] - '0'));
      i += 3;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The character after the prefix must be a slash, so "/mnt/a" lies below "/mnt" and "/mnta" does
// not. The root already ends in its slash and needs its own case.
bool Below(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// Empty when the file cannot be opened, which DriveTypeOf takes as a sign to look elsewhere.
std::string ReadLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

}  // namespace

std::vector<Mount> ReadMounts() {
  std::vector<Mount> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    fields >> id >> parent >> device >> root >> mountPoint;
    // A varying number of optional fields comes before the lone "-"; the file system and source
    // follow it.
    std::string field;
    while (fields >> field && field != "-") {
    }
    Mount mount;
    fields >> mount.fileSystem >> mount.source;
    mount.mountPoint = Unescape(mountPoint);
    mount.source = Unescape(mount.source);
    std::size_t colon = device.find(':');
    if (colon != std::string::npos) {
      mount.major = static_cast<unsigned>(std::stoul(device.substr(0, colon)));
      mount.minor = static_cast<unsigned>(std::stoul(device.substr(colon + 1)));
    }
    mounts.push_back(mount);
  }
  return mounts;
}

// The result points into `mounts`, so it holds only as long as that vector lives unchanged; null
// when no mount point matches.
const Mount* MountHolding(const std::vector<Mount>& mounts, const std::string& nativePath) {
  const Mount* best = nullptr;
  // Later lines stack over earlier ones on the same mount point.
  for (const Mount& mount : mounts) {
    if (Below(nativePath, mount.mountPoint) &&
        (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size())) {
      best = &mount;
    }
  }
  return best;
}

std::uint32_t DriveTypeOf(const Mount& mount) {
  static const std::set<std::string> remote = {"nfs",   "nfs4",      "cifs",       "smb3",
                                               "smbfs", "9p",        "fuse.sshfs", "afs",
                                               "ceph",  "glusterfs", "davfs",      "fuse.rclone"};
  static const std::set<std::string> optical = {"iso9660", "udf"};
  if (remote.count(mount.fileSystem) != 0) return kDriveRemote;
  if (optical.count(mount.fileSystem) != 0) return kDriveCdRom;
  if (mount.major == 0) return kDriveFixed;  // memory and other virtual file systems
  std::string block =
      "/sys/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
  std::string removable = ReadLine(block + "/removable");
  // A partition has no such file of its own; its entry is a link into the disk's folder, so ".."
  // reaches the disk's.
  if (removable.empty()) removable = ReadLine(block + "/../removable");
  return removable == "1" ? kDriveRemovable : kDriveFixed;
}

std::string LabelOf(const Mount& mount) {
  if (mount.source.empty() || mount.source[0] != '/') return std::string();
  std::string device = RealPath(mount.source);
  const std::string folder = "/dev/disk/by-label";
  DIR* labels = opendir(folder.c_str());
  if (labels == nullptr) return std::string();
  std::string found;
  while (dirent* entry = readdir(labels)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Label entries are links to device nodes, so both sides are compared resolved.
    if (RealPath(folder + "/" + name) == device) {
      found = Unescape(name);
      break;
    }
  }
  closedir(labels);
  return found;
}

}  // namespace os
