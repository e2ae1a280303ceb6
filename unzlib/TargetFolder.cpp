/*
 * Owns file descriptors, finds names whatever their letter case, opens or makes folders part by
 * part, and writes files that appear under their final names only when complete. OpenFolders gives
 * the folder, and PendingFile then goes through Create, Write and Commit, or Discard. The data
 * stay under a temporary name in the same folder until Commit renames it, so a reader of the final
 * name never finds a half-written file.
 */
#include "unzlib/TargetFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>

namespace unzlib {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both must end together: "ReadMe" equals "README", but against "README.txt" the loop ends at
// index 6, where b has a dot, and the answer is false.
bool EqualIgnoringAsciiCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
  }
  return b[i] == '\0';
}

bool ExistsIn(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Temporary files are made with mode 0600, and this is the mode they end with. A mask of 027 gives
// 0640.
mode_t FileMode() {
  static const mode_t mode = [] {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

}  // namespace

Handle::~Handle() {
  if (fd_ >= 0) ::close(fd_);
}

// The old descriptor is closed first, and the source is set to -1 so that its destructor does not
// close the one moved here.
Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// Takes an exact match first, and returns the wanted name unchanged if the folder holds no match
// or cannot be read.
std::string NameInFolder(int folder, const std::string& name) {
  if (name == "." || name == ".." || ExistsIn(folder, name)) return name;
  // closedir will close this descriptor, so the caller's own is not handed to fdopendir.
  int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return name;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return name;
  }
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    if (!EqualIgnoringAsciiCase(name, entry->d_name)) continue;
    // Among several matches the lowest in byte order wins, so the result does not depend on the
    // order of reading. For "readme", "README" is chosen over "ReadMe".
    if (!best || *best > entry->d_name) best = entry->d_name;
  }
  ::closedir(dir);
  return best.value_or(name);
}

// A path that exists as written comes back at once. Otherwise each part is matched within the
// folder before it, and slashes are kept where they were.
std::string ResolveLetterCase(const std::string& native) {
  if (native.empty()) return native;
  struct stat info {};
  if (::lstat(native.c_str(), &info) == 0) return native;
  bool absolute = native[0] == '/';
  std::string resolved = absolute ? "/" : "";
  Handle folder(::open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::size_t start = absolute ? 1 : 0;
  while (start <= native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    std::string part = native.substr(start, end - start);
    // After a part that does not open as a folder, the remaining parts are copied unchanged.
    if (!part.empty() && folder.valid()) {
      part = NameInFolder(folder.get(), part);
      folder = Handle(::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    resolved += part;
    if (end < native.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

// Gives the innermost folder, or an invalid handle with the reason in `why`.
Handle OpenFolders(int folder, const std::vector<std::string>& parts, bool create,
                   std::string& why) {
  // The walk starts on a copy, because `current` closes what it holds at each step and the
  // caller's descriptor must stay open.
  Handle current(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& wanted : parts) {
    std::string part = NameInFolder(current.get(), wanted);
    int next =
        ::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      // A folder made by someone else in the meantime is accepted, provided the open below
      // succeeds.
      if (::mkdirat(current.get(), part.c_str(), 0777) != 0 && errno != EEXIST) {
        why = "the folder " + part + " cannot be made";
        return Handle();
      }
      next = ::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      why = errno == ELOOP || errno == ENOTDIR
                ? "the folder " + part + " on the way is a link or a file"
                : "the folder " + part + " cannot be opened";
      return Handle();
    }
    // Closes the parent, no longer needed once its child is open.
    current = Handle(next);
  }
  return current;
}

// Drops an earlier pending file first. Only the folder's number is kept, so the caller must hold
// that folder open until Commit or Discard is through.
bool PendingFile::Create(int folder) {
  Discard();
  folder_ = folder;
  // Seeded once: a run makes a temporary name for every file it writes.
  static thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string name = ".unzlib-" + std::to_string(random()) + ".part";
    int fd =
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file_ = Handle(fd);
      temporary_ = name;
      return true;
    }
    // Only a name already in use is worth another try; other errors would come again.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool PendingFile::Write(const void* data, std::size_t count) {
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t done = ::write(file_.get(), bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

bool PendingFile::Rewind() {
  // Truncating does not move the write position, so it is set back as well.
  return ::ftruncate(file_.get(), 0) == 0 && ::lseek(file_.get(), 0, SEEK_SET) == 0;
}

// Mode and times are set through the descriptor before it is closed, and the rename comes last,
// replacing an existing file in one step. If a step fails, the temporary file is removed and the
// final name is left as it was.
bool PendingFile::Commit(const std::string& name, std::time_t modified) {
  struct timespec times[2] = {{modified, 0}, {modified, 0}};
  bool ok = ::fchmod(file_.get(), FileMode()) == 0 && ::futimens(file_.get(), times) == 0;
  file_ = Handle();
  ok = ok && ::renameat(folder_, temporary_.c_str(), folder_, name.c_str()) == 0;
  // Keeps Discard from unlinking a name that no longer belongs to this file.
  if (ok) temporary_.clear();
  Discard();
  return ok;
}

void PendingFile::Discard() {
  file_ = Handle();
  if (!temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
}

}  // namespace unzlib
