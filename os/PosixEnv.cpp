// The real services of this system, over POSIX.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "os/DosDateTime.h"
#include "os/Env.h"
#include "os/EnvErrors.h"
#include "os/LetterCase.h"
#include "os/Mounts.h"
#include "os/Paths.h"

namespace os {
namespace {

std::uint32_t SystemErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case EEXIST:
      return kErrorAlreadyExists;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kErrorNotReady;
    default:
      return kErrorGenFailure;
  }
}

// Every path that reaches the system: native separators, letter case resolved.
std::string Native(const std::string& path) {
  return ResolveLetterCase(ToNativePath(path));
}

std::string FolderOf(const std::string& native) {
  std::string::size_type slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

// New contents of "name" that a writer which died left beside it, as ".name.XXXXXX".
void RemoveAbandonedCopies(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::string prefix = "." + name + ".";
  while (const dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    std::string path = folder + "/" + candidate;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// The writer's new copy beside the file, locked from the moment it exists: unnamed where the
// file system makes unnamed files (its name, empty, comes from NameHeldCopy once it is
// written), otherwise made by name and taken only while it is still the file of that name, so
// another writer's clean-up never takes it for abandoned.
int MakeHeldCopy(const std::string& folder, const std::string& name, std::string& copy) {
  copy.clear();
  // An unnamed file gets its name through /proc, where the system has one.
  int fd = ::access("/proc/self/fd", X_OK) == 0
               ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)
               : -1;
  if (fd >= 0) {
    ::flock(fd, LOCK_EX);
    return fd;
  }
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string pattern = folder + "/." + name + ".XXXXXX";
    fd = ::mkstemp(pattern.data());
    if (fd < 0) return -1;
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 &&
        ::lstat(pattern.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      copy = pattern;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Gives an unnamed copy its name beside the file, as ".name.XXXXXX"; empty when it cannot.
std::string NameHeldCopy(int fd, const std::string& folder, const std::string& name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::mt19937 random{std::random_device{}()};
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string copy = folder + "/." + name + ".";
    for (int i = 0; i < 6; ++i) copy += kLetters[random() % (sizeof kLetters - 1)];
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return copy;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

// A folder's entries on the disk, as far as the system takes a folder's sync.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAll(int fd, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    ssize_t done = ::write(fd, data, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

class PosixEnv final : public EnvErrors {
 public:
  std::uint32_t GetFileAttributes(const std::string& path) override {
    std::string native = path.empty() ? std::string() : Native(path);
    struct stat info {};
    if (path.empty() || ::stat(native.c_str(), &info) != 0) {
      Fail();
      return kInvalidAttributes;
    }
    std::uint32_t attributes = 0;
    struct stat own {};
    if (::lstat(native.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) attributes |= kAttrReparsePoint;
    if (S_ISDIR(info.st_mode)) attributes |= kAttrDirectory;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) attributes |= kAttrDevice;
    // The owner's write bit stands for the read-only attribute, so a file is read-only for
    // everybody alike, the system's administrator included.
    if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
    return attributes;
  }

  bool CreateFolder(const std::string& path) override {
    if (::mkdir(Native(path).c_str(), 0777) != 0) return Fail();
    return true;
  }

  FileHandle OpenRead(const std::string& path) override {
    int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      Fail();
      return kInvalidHandle;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      ::close(fd);
      SetLastError(kErrorAccessDenied);
      return kInvalidHandle;
    }
    return fd;
  }

  FileHandle CreateForWrite(const std::string& path) override {
    int fd = ::open(Native(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      Fail();
      return kInvalidHandle;
    }
    return fd;
  }

  FileHandle CreateNew(const std::string& path) override {
    int fd = ::open(Native(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      Fail();
      return kInvalidHandle;
    }
    return fd;
  }

  std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) override {
    if (count < 0) return -1;
    for (;;) {
      ssize_t done = ::read(static_cast<int>(file), buffer, static_cast<std::size_t>(count));
      if (done >= 0) return static_cast<std::int32_t>(done);
      if (errno != EINTR) return FailCount();
    }
  }

  std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) override {
    if (count < 0) return -1;
    for (;;) {
      ssize_t done = ::write(static_cast<int>(file), buffer, static_cast<std::size_t>(count));
      if (done >= 0) return static_cast<std::int32_t>(done);
      if (errno != EINTR) return FailCount();
    }
  }

  std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override {
    int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                 : origin == SeekOrigin::Current ? SEEK_CUR
                                                 : SEEK_END;
    off_t position = ::lseek(static_cast<int>(file), static_cast<off_t>(offset), whence);
    if (position < 0) return FailCount();
    return position;
  }

  std::int64_t FileSize(FileHandle file) override {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return FailCount();
    return info.st_size;
  }

  std::int64_t CopyRange(FileHandle from, FileHandle to, std::int64_t count) override {
    // Where the two positions lie alike in their pages the system copies page for page;
    // otherwise (a join drops a 4-byte marker) the pages go through a pipe, which lends the
    // source's pages and copies each byte once, as a copy of aligned pages does.
    off_t in = ::lseek(static_cast<int>(from), 0, SEEK_CUR);
    off_t out = ::lseek(static_cast<int>(to), 0, SEEK_CUR);
    long page = ::sysconf(_SC_PAGESIZE);
    if (in >= 0 && out >= 0 && page > 0 && in % page != out % page) {
      std::int64_t spliced = SpliceRange(static_cast<int>(from), static_cast<int>(to), count);
      if (spliced >= 0) return spliced;
    }
    std::int64_t done = 0;
    while (done < count) {
      ssize_t got = ::copy_file_range(static_cast<int>(from), nullptr, static_cast<int>(to),
                                      nullptr, static_cast<std::size_t>(count - done), 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        if (done == 0) {
          Fail();
          return -1;
        }
        break;
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  bool Close(FileHandle file) override {
    if (::close(static_cast<int>(file)) != 0) return Fail();
    return true;
  }

  // Through a pipe of 1 MiB: the count moved, or -1 with nothing moved when the system cannot
  // splice these files.
  std::int64_t SpliceRange(int from, int to, std::int64_t count) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return -1;
    ::fcntl(pipe[1], F_SETPIPE_SZ, 1 << 20);
    std::int64_t done = 0;
    bool failed = false;
    while (done < count && !failed) {
      std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 20));
      ssize_t got = ::splice(from, nullptr, pipe[1], nullptr, piece, SPLICE_F_MOVE);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        failed = got < 0;
        break;
      }
      for (ssize_t written = 0; written < got;) {
        ssize_t put = ::splice(pipe[0], nullptr, to, nullptr,
                               static_cast<std::size_t>(got - written), SPLICE_F_MOVE);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
          // The output refused (a full disk): the source goes back to the first byte not
          // written, so that both positions still agree, and what was copied counts.
          Fail();
          std::uint32_t error = LastError();
          ::lseek(from, -static_cast<off_t>(got - written), SEEK_CUR);
          ::close(pipe[0]);
          ::close(pipe[1]);
          SetLastError(error);
          return done + written > 0 ? done + written : -1;
        }
        written += put;
      }
      done += got;
    }
    if (failed) Fail();
    ::close(pipe[0]);
    ::close(pipe[1]);
    return failed && done == 0 ? -1 : done;
  }

  bool RemoveFolder(const std::string& path) override {
    if (::rmdir(Native(path).c_str()) != 0) return Fail();
    return true;
  }

  bool DeleteFile(const std::string& path) override {
    if (::unlink(Native(path).c_str()) != 0) return Fail();
    return true;
  }

  std::int32_t GetFileDate(FileHandle file) override {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return FailCount();
    return DosDateTimeFromTime(info.st_mtime);
  }

  bool SetFileDate(FileHandle file, std::int32_t dosDateTime) override {
    std::time_t time = TimeFromDosDateTime(dosDateTime);
    if (time < 0) {
      SetLastError(kErrorGenFailure);
      return false;
    }
    struct timespec times[2];
    times[0].tv_sec = time;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    if (::futimens(static_cast<int>(file), times) != 0) return Fail();
    return true;
  }

  bool ReplaceFileContents(const std::string& path, const std::string& contents) override {
    std::string native = Native(path);
    mode_t mode = 0666;
    bool keepOwner = false;
    struct stat info {};
    if (::stat(native.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) return FailWith(kErrorAccessDenied);
      if ((info.st_mode & S_IWUSR) == 0 || ::access(native.c_str(), W_OK) != 0) {
        return FailWith(kErrorAccessDenied);
      }
      // Write through a link, so the link stays a link.
      if (char* real = ::realpath(native.c_str(), nullptr)) {
        native = real;
        std::free(real);
      }
      mode = info.st_mode & 07777;
      keepOwner = true;
    } else if (errno != ENOENT) {
      return Fail();
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }

    return PutContents(native, contents, mode, keepOwner ? &info : nullptr, true);
  }

  bool CopyFile(const std::string& from, const std::string& to) override {
    std::string source = Native(from);
    std::string contents;
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) return Fail();
    if (!S_ISREG(info.st_mode)) return FailWith(kErrorAccessDenied);
    if (!os::ReadWholeFile(*this, from, contents)) return false;
    std::string target = Native(to);
    struct stat there {};
    if (::lstat(target.c_str(), &there) == 0) return FailWith(kErrorAlreadyExists);
    return PutContents(target, contents, info.st_mode & 0777, nullptr, false);
  }

  bool DeleteProgramFile(const std::string& path) override {
    // A running program's file goes at once; the program runs on from what it has loaded.
    return DeleteFile(path);
  }

  bool MoveFile(const std::string& from, const std::string& to) override {
    std::string source = Native(from);
    std::string target = Native(to);
    // renameat2's RENAME_NOREPLACE where the file system has it; a link and an unlink where
    // it has not, for files (a folder is moved only onto a free name checked first).
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS) return Fail();
      struct stat info {};
      if (::lstat(target.c_str(), &info) == 0) return FailWith(kErrorAlreadyExists);
      if (::rename(source.c_str(), target.c_str()) != 0) return Fail();
    }
    SyncFolder(FolderOf(target));
    if (FolderOf(source) != FolderOf(target)) SyncFolder(FolderOf(source));
    return true;
  }

  void RemoveAbandonedCopies(const std::string& path) override {
    std::string native = Native(path);
    std::string::size_type slash = native.rfind('/');
    os::RemoveAbandonedCopies(FolderOf(native),
                              slash == std::string::npos ? native : native.substr(slash + 1));
  }

  bool FlushVolume(const std::string& path) override {
    int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail();
    bool ok = ::syncfs(fd) == 0;
    int saved = errno;
    ::close(fd);
    if (!ok) errno = saved;
    return ok || Fail();
  }

  std::string CurrentFolder() override {
    // A folder can lie deeper than PATH_MAX: the buffer grows until the path fits.
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) {
        Fail();
        return std::string();
      }
      buffer.resize(buffer.size() * 2);
    }
    return FromNativePath(buffer.data());
  }

  bool SetCurrentFolder(const std::string& path) override {
    if (::chdir(Native(path).c_str()) != 0) return Fail();
    return true;
  }

  std::string TempFolder() override {
    const char* folder = std::getenv("TMPDIR");
    std::string native = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return FromNativePath(native);
  }

  std::string FullPathName(const std::string& path) override {
    std::filesystem::path native(ToNativePath(path));
    if (native.is_relative()) {
      std::error_code error;
      native = std::filesystem::current_path(error) / native;
    }
    std::string full = native.lexically_normal().string();
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    return FromNativePath(full);
  }

  std::string VolumeRootOf(const std::string& fullPath) override {
    std::vector<Mount> mounts = ReadMounts();
    std::string native = Native(fullPath);
    char real[PATH_MAX];
    if (::realpath(native.c_str(), real) != nullptr) native = real;
    const Mount* mount = MountHolding(mounts, native);
    std::string root = FromNativePath(mount != nullptr ? mount->mountPoint : "/");
    if (root.empty() || root.back() != '\\') root += '\\';
    return root;
  }

  std::uint32_t GetDriveType(const std::string& root) override {
    std::string native = Native(root);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kDriveNoRootDir;
    std::vector<Mount> mounts = ReadMounts();
    const Mount* mount = MountHolding(mounts, native);
    return mount != nullptr ? DriveTypeOf(*mount) : kDriveUnknown;
  }

  std::uint32_t GetLogicalDrives() override { return 0; }

  bool GetVolumeInformation(const std::string& root, VolumeInformation& info) override {
    std::string native = Native(root);
    struct statvfs volume {};
    if (::statvfs(native.c_str(), &volume) != 0) return Fail();
    std::vector<Mount> mounts = ReadMounts();
    const Mount* mount = MountHolding(mounts, native);
    info.label = mount != nullptr ? LabelOf(*mount) : std::string();
    info.serialNumber = static_cast<std::uint32_t>(volume.f_fsid);
    info.maxNameLength = static_cast<std::uint32_t>(volume.f_namemax);
    info.fileSystemFlags = 0;
    return true;
  }

  bool HasDiskFreeSpaceEx() override { return true; }

  bool GetDiskFreeSpaceEx(const std::string& root, std::uint64_t& freeToCaller,
                          std::uint64_t& totalBytes) override {
    struct statvfs volume {};
    if (::statvfs(Native(root).c_str(), &volume) != 0) return Fail();
    freeToCaller = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    totalBytes = static_cast<std::uint64_t>(volume.f_blocks) * volume.f_frsize;
    return true;
  }

  bool GetDiskFreeSpace(const std::string& root, std::uint32_t& sectorsPerCluster,
                        std::uint32_t& bytesPerSector, std::uint32_t& freeClusters,
                        std::uint32_t& totalClusters) override {
    struct statvfs volume {};
    if (::statvfs(Native(root).c_str(), &volume) != 0) return Fail();
    // The older call counts in 32 bits; larger volumes report the most it can hold.
    auto clip = [](unsigned long long value) {
      return static_cast<std::uint32_t>(std::min<unsigned long long>(value, 0xFFFFFFFFull));
    };
    sectorsPerCluster = 1;
    bytesPerSector = clip(volume.f_frsize);
    freeClusters = clip(volume.f_bavail);
    totalClusters = clip(volume.f_blocks);
    return true;
  }

  std::uint32_t SetErrorMode(std::uint32_t mode) override {
    return std::exchange(error_mode_, mode);
  }

  // No elevation prompt here: whoever may write a folder is settled outside the program.
  bool CanStartElevated() override { return false; }
  bool StartElevated() override { return FailWith(kErrorAccessDenied); }

  LibraryHandle LoadLibrary(const std::string& path) override {
    // A bare name goes to the system's search as it is; a path is one of ours.
    bool bare = path.find_first_of("\\/") == std::string::npos;
    std::string native = bare ? path : Native(path);
    if (!bare && native.find('/') == std::string::npos) native = "./" + native;
    void* library = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = ::dlerror();
      loader_error_ = why != nullptr ? why : "the library cannot be loaded";
      SetLastError(kErrorFileNotFound);
    }
    return library;
  }

  void* GetProcAddress(LibraryHandle library, const std::string& name) override {
    ::dlerror();
    return library != nullptr ? ::dlsym(library, name.c_str()) : nullptr;
  }

  bool FreeLibrary(LibraryHandle library) override {
    return library != nullptr && ::dlclose(library) == 0;
  }

  std::string LoaderError() override { return loader_error_; }

  std::vector<std::string> FolderEntries(const std::string& path) override {
    std::vector<std::string> names;
    DIR* dir = ::opendir(Native(path).c_str());
    if (dir == nullptr) return Fail(), names;
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
  }

  std::string EnvironmentVariable(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
  }

  // No registry here: the simulators' folders are found in their Wine prefixes instead.
  bool ReadRegistryText(RegistryRoot, const std::string&, const std::string&,
                        std::string&) override {
    return FailWith(kErrorFileNotFound);
  }
  bool WriteRegistryValues(RegistryRoot, const std::string&,
                           const std::vector<RegistryValue>&) override {
    return FailWith(kErrorFileNotFound);
  }
  bool DeleteRegistryKey(RegistryRoot, const std::string&) override { return true; }
  std::vector<std::string> RegistrySubkeys(RegistryRoot, const std::string&) override { return {}; }

  std::uint32_t SystemError() const override { return SystemErrorFromErrno(errno); }

 private:
  // The new contents of `native` in a copy beside it, synced, which then takes its place:
  // replacing what is there, or only onto a free name. `owner`: the file's owner to keep.
  bool PutContents(const std::string& native, const std::string& contents, mode_t mode,
                   const struct stat* owner, bool replace) {
    std::string folder = FolderOf(native);
    std::string name =
        native.substr(native.rfind('/') == std::string::npos ? 0 : native.rfind('/') + 1);
    os::RemoveAbandonedCopies(folder, name);
    std::string copy;
    int fd = MakeHeldCopy(folder, name, copy);
    if (fd < 0) return Fail();
    // Held until the new content has taken the file's place: a copy nobody holds was left by
    // a writer that died, and the next write removes it.
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0 && ::fchmod(fd, mode) == 0;
    if (ok && owner != nullptr && (owner->st_uid != ::geteuid() || owner->st_gid != ::getegid())) {
      // Only the administrator can hand the file back; others keep what the system gives.
      if (::fchown(fd, owner->st_uid, owner->st_gid) != 0) errno = 0;
    }
    int saved = errno;
    if (ok && copy.empty()) {
      copy = NameHeldCopy(fd, folder, name);
      if (copy.empty()) {
        ok = false;
        saved = errno;
      }
    }
    if (ok &&
        !(replace ? ::rename(copy.c_str(), native.c_str()) == 0 : MoveOntoFreeName(copy, native))) {
      ok = false;
      saved = errno;
    }
    // The new name lasts only once the folder that holds it is on the disk too.
    if (ok) SyncFolder(folder);
    if (!ok && !copy.empty()) ::unlink(copy.c_str());
    if (::close(fd) != 0 && ok) {
      ok = false;
      saved = errno;
    }
    if (!ok) {
      errno = saved;
      return Fail();
    }
    return true;
  }

  // renameat2's RENAME_NOREPLACE, or where the file system lacks it a link and an unlink.
  static bool MoveOntoFreeName(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
  }

  // The error mode is the calling thread's, as on Windows.
  static inline thread_local std::uint32_t error_mode_ = 0;
  std::string loader_error_;
};

}  // namespace

Env* Env::Default() {
  static PosixEnv env;
  return &env;
}

}  // namespace os
