// The folder entries are extracted into, reached only through open folder handles: a part
// of a path that is a link never leads anywhere, so nothing lands outside the folder. Names
// match existing files and folders in any letter case, as on Windows.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace unzlib {

// An open folder or file that closes itself.
class Handle {
 public:
  Handle() = default;
  explicit Handle(int fd) : fd_(fd) {}
  ~Handle();
  Handle(Handle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The exact name when it exists in the folder; otherwise the entry that equals it ignoring
// ASCII letter case (the first in byte order when several do); otherwise the name itself.
std::string NameInFolder(int folder, const std::string& name);

// Resolves a native path's letter case part by part, as NameInFolder does.
std::string ResolveLetterCase(const std::string& native);

// Opens the folders below folder one by one, creating the missing ones when create is set;
// an invalid handle, with the reason, when a part is a link, a file or cannot be made.
Handle OpenFolders(int folder, const std::vector<std::string>& parts, bool create,
                   std::string& why);

// A file written under a temporary name beside its target, which takes the target's name
// only when committed; dropped otherwise, so a failed entry never leaves a partial file.
class PendingFile {
 public:
  // False when no temporary file could be made in the folder.
  bool Create(int folder);
  ~PendingFile() { Discard(); }
  bool Write(const void* data, std::size_t count);
  // Starts the content anew, for another attempt at the same entry.
  bool Rewind();
  // Gives the file its modification time and its name; replaces what stood there.
  bool Commit(const std::string& name, std::time_t modified);
  void Discard();

 private:
  int folder_ = -1;
  Handle file_;
  std::string temporary_;
};

}  // namespace unzlib
