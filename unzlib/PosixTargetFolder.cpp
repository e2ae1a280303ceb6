/*
 * Does the folder and file work of unpacking through directory descriptors: the root is opened by
 * its path, and what lies below is reached one name at a time with the "at" calls, refusing links
 * among the folders on the way. New content goes into a pending file, unnamed where the system
 * allows it and else under a temporary name, and Commit gives it its final name in one step. A
 * temporary file stays locked with flock while it is in use, which is how ReadEntries tells a live
 * one from one left behind.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>

#include "os/AsciiCase.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int Fd(const Handle& handle) {
  return static_cast<int>(handle.get());
}

// A link counts as itself, so one that leads nowhere still exists here.
bool ExistsIn(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

mode_t FileMode() {
  static const mode_t mode = [] {
    // The mask can be read only by setting it, hence the second call that puts it back. Read once
    // for the process: with a mask of 022 the mode is 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The exact name wins; only when it is missing is the folder read for one in another letter case.
// Whatever fails gives the name back as asked.
std::string NameIn(int folder, const std::string& name) {
  if (name == "." || name == ".." || ExistsIn(folder, name)) return name;
  // A fresh open and not a dup, which would share its read position with the caller's descriptor;
  // closedir then closes only this one.
  int copy = ::openat(folder, ".", kFolderFlags);
  if (copy < 0) return name;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return name;
  }
  os::AnyCaseMatch match(name);
  while (const dirent* entry = ::readdir(dir)) match.Offer(entry->d_name);
  ::closedir(dir);
  return match.found().value_or(name);
}

}  // namespace

std::string NativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// Walks the path part by part and takes each name as it stands on disk. With only /data/out there,
// "/Data/out/New.txt" becomes "/data/out/New.txt".
std::string ResolveLetterCase(const std::string& native) {
  if (native.empty()) return native;
  struct stat info {};
  if (::lstat(native.c_str(), &info) == 0) return native;
  bool absolute = native[0] == '/';
  std::string resolved = absolute ? "/" : "";
  Handle folder(::open(absolute ? "/" : ".", kFolderFlags));
  std::size_t start = absolute ? 1 : 0;
  while (start <= native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    std::string part = native.substr(start, end - start);
    if (!part.empty() && folder.valid()) {
      part = NameIn(Fd(folder), part);
      // Once a part is missing or is no folder, the handle is invalid and the parts after it are
      // kept as written.
      folder = Handle(::openat(Fd(folder), part.c_str(), kFolderFlags));
    }
    resolved += part;
    if (end < native.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

Folder OpenRoot(const std::string& native) {
  Folder root;
  // Links are followed here, unlike in the folders below. A failed open is not reported: the chain
  // then holds an invalid handle.
  root.chain_.push_back(std::make_shared<const Handle>(::open(native.c_str(), kFolderFlags)));
  root.path_ = native;
  return root;
}

Folder OpenFolders(const Folder& folder, const std::vector<std::string>& parts, bool create,
                   FolderNames& names, std::string& why) {
  // A descriptor reaches below itself without a path: the folders above need not be held.
  Folder current;
  current.chain_.push_back(
      std::make_shared<const Handle>(::openat(folder.native(), ".", kFolderFlags)));
  current.path_ = folder.path();
  for (const std::string& wanted : parts) {
    std::string part = names.In(current, wanted);
    int next = ::openat(current.native(), part.c_str(), kFolderFlags | O_NOFOLLOW);
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST is no failure: another thread or run may have made the folder since the first open,
      // and the second open decides whether it is one.
      if (::mkdirat(current.native(), part.c_str(), 0777) != 0 && errno != EEXIST) {
        why = "the folder " + part + " cannot be made";
        return Folder();
      }
      names.Made(current, part);
      next = ::openat(current.native(), part.c_str(), kFolderFlags | O_NOFOLLOW);
    }
    if (next < 0) {
      // A link opened with O_DIRECTORY and O_NOFOLLOW together can give ENOTDIR as well as ELOOP,
      // so it shares its message with a plain file.
      why = errno == ELOOP || errno == ENOTDIR
                ? "the folder " + part + " on the way is a link or a file"
                : "the folder " + part + " cannot be opened";
      return Folder();
    }
    current.chain_.back() = std::make_shared<const Handle>(next);
    current.identity_.clear();  // another folder now
    current.path_ += "/" + part;
  }
  return current;
}

bool SystemMatchesAnyCase() {
  return false;
}

std::string IdentityOf(const Folder& folder) {
  struct stat info {};
  if (::fstat(folder.native(), &info) != 0) return folder.path();
  // Device and inode, so that one folder reached by two paths has one identity.
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// Neither a rename nor a hard link crosses file systems. False as well when either folder cannot
// be examined.
bool OnOneFileSystem(const Folder& a, const Folder& b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a.native(), &first) == 0 && ::fstat(b.native(), &second) == 0 &&
         first.st_dev == second.st_dev;
}

// Lists the folder and removes abandoned pending files on the way. A folder that cannot be read
// gives an empty list, like an empty one.
std::vector<std::string> ReadEntries(const Folder& folder) {
  std::vector<std::string> names;
  int copy = ::openat(folder.native(), ".", kFolderFlags);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (IsTemporaryName(name)) {
      // A pending file nobody holds was left by a run that died.
      Handle file(
          ::openat(folder.native(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      struct stat info {};
      // The lock belongs to the open file, so a pending file held by another thread of this
      // process refuses it too, and its name is listed. O_NONBLOCK above keeps the open from
      // hanging on a pipe of such a name.
      if (file.valid() && ::fstat(Fd(file), &info) == 0 && S_ISREG(info.st_mode) &&
          ::flock(Fd(file), LOCK_EX | LOCK_NB) == 0 &&
          ::unlinkat(folder.native(), name.c_str(), 0) == 0) {
        continue;
      }
    }
    names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

Existing LookUp(const Folder& folder, const std::string& name) {
  Existing existing;
  struct stat info {};
  // Any failure reads as "does not exist"; a link to a folder is not reported as a folder.
  if (::fstatat(folder.native(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return existing;
  existing.exists = true;
  existing.folder = S_ISDIR(info.st_mode);
  existing.modified = info.st_mtime;
  return existing;
}

Handle CreateHeld(const Folder& folder, const std::string& name, bool& taken) {
  int fd = ::openat(folder.native(), name.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // Tells Create whether another name is worth trying or the folder takes no file at all.
  taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return Handle();
  Handle file(fd);
  // Locked, so that another run leaves it alone; one that took it for abandoned in the moment
  // before has removed it, and the next name is tried.
  struct stat held {};
  struct stat named {};
  // This waits out a ReadEntries that got the lock first. By then the name is gone or another
  // file's, which the inode and device show.
  if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 &&
      ::fstatat(folder.native(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
    return file;
  }
  taken = true;
  return Handle();
}

Handle CreateUnnamed(const Folder& folder) {
  // Its name is given through /proc's link to the open file, which needs no privilege.
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  // Without /proc the file could not be named later, so Create falls back to a temporary name.
  if (!linkable) return Handle();
  // Unseen until it is named, it takes its final mode at once, as the system gives new files.
  return Handle(::openat(folder.native(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
}

namespace {

// The name of a file without one, where it did not stand yet: false when it does (EEXIST).
bool LinkUnnamed(int fd, const Folder& folder, const std::string& name) {
  // AT_SYMLINK_FOLLOW links the open file itself, not the /proc entry that leads to it.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder.native(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

void PendingFile::Expect(std::uint64_t size) {
  if (size <= kReserveFrom || !file_.valid()) return;
  // Counts attempts, not successes: the reservation is only a help, and a full disk still shows in
  // Write. KEEP_SIZE leaves the file's length to the writes.
  reservations_.fetch_add(1, std::memory_order_relaxed);
  ::fallocate(Fd(file_), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
}

bool PendingFile::Write(const void* data, std::size_t count) {
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t done = ::write(Fd(file_), bytes, count);
    if (done < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure too, or the loop might never end. Part of the data may
    // already be in the file.
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

bool PendingFile::Rewind() {
  // Truncating does not move the write position; without the seek the next write would leave a run
  // of zeros before it.
  return ::ftruncate(Fd(file_), 0) == 0 && ::lseek(Fd(file_), 0, SEEK_SET) == 0;
}

// Appeared leaves the pending file whole, so that Commit can be called again with another name or
// with replace; Done and Failed both end it.
PendingFile::Committed PendingFile::Commit(const std::string& name, std::time_t modified,
                                           bool replace) {
  struct timespec times[2] = {{modified, 0}, {modified, 0}};
  bool named = !temporary_.empty();
  // A named file was made with mode 0600 and gets its final one here. The times come after the
  // last write, which would change them.
  bool ok = (!named || ::fchmod(Fd(file_), FileMode()) == 0) && ::futimens(Fd(file_), times) == 0;
  if (ok && !named) {
    if (LinkUnnamed(Fd(file_), into_, name)) {
      file_ = Handle();
      return Committed::Done;
    }
    // A file stands there that was not there when the name was looked for.
    if (errno == EEXIST && !replace) return Committed::Appeared;
    // A file stands there: the new one takes a temporary name beside it, held, and replaces it
    // whole.
    static thread_local std::mt19937 random{std::random_device{}()};
    // Locked before it has a name, so that no ReadEntries finds it unheld.
    ok = errno == EEXIST && ::flock(Fd(file_), LOCK_EX) == 0;
    for (int attempt = 0; ok && temporary_.empty() && attempt < 64; ++attempt) {
      std::string candidate = TemporaryName(static_cast<std::uint32_t>(random()));
      if (LinkUnnamed(Fd(file_), into_, candidate)) {
        temporary_ = candidate;
        folder_ = into_;
      } else {
        // A taken candidate leads to the next one; any other error ends the search.
        ok = errno == EEXIST;
      }
    }
    ok = ok && !temporary_.empty();
  }
  // Still held while it moves: a pending file is never taken for abandoned.
  if (ok && !replace) {
    // The check and the move are one step, so a file that appears at the last moment is not
    // overwritten.
    if (::renameat2(folder_.native(), temporary_.c_str(), into_.native(), name.c_str(),
                    RENAME_NOREPLACE) == 0) {
      // Cleared first, or Discard would unlink a name that is no longer this file's.
      temporary_.clear();
      Discard();
      return Committed::Done;
    }
    if (errno == EEXIST) return Committed::Appeared;
    // A file system without it: a link refuses a name that is taken as well.
    if (errno == EINVAL || errno == ENOSYS) {
      // The file now has two names, and Discard removes the temporary one.
      if (::linkat(folder_.native(), temporary_.c_str(), into_.native(), name.c_str(), 0) == 0) {
        Discard();
        return Committed::Done;
      }
      if (errno == EEXIST) return Committed::Appeared;
    }
    ok = false;
  }
  // Replaces in one step: others see the old file or the whole new one. On failure temporary_
  // stays set, so Discard removes the file.
  ok = ok && ::renameat(folder_.native(), temporary_.c_str(), into_.native(), name.c_str()) == 0;
  file_ = Handle();
  if (ok) temporary_.clear();
  Discard();
  return ok ? Committed::Done : Committed::Failed;
}

void PendingFile::Discard() {
  // An unnamed file vanishes with its descriptor; only a named one needs the unlink.
  file_ = Handle();
  if (!temporary_.empty()) ::unlinkat(folder_.native(), temporary_.c_str(), 0);
  temporary_.clear();
}

}  // namespace unzlib
