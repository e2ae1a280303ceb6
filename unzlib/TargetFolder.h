// The folder entries are extracted into, reached only through open folder handles: a part
// of a path that is a link never leads anywhere, and a folder on the way cannot be swapped
// for a link while the run holds it, so nothing lands outside the folder. Names match
// existing files and folders in any letter case, as on Windows. The POSIX and the Win32 forms
// are chosen by the build.
#pragma once

#include <atomic>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "abi/UnzCodes.h"
#include "unzlib/Handle.h"

namespace unzlib {

// An open folder, together with the folders on its way, which are held open as long as it
// is, so that none of them can be swapped for a link meanwhile. Copies share the handles.
class Folder {
 public:
  bool valid() const { return !chain_.empty() && chain_.back()->valid(); }
  std::intptr_t native() const { return chain_.back()->get(); }
  // The folder's native path (on Windows, where files are made by name).
  const std::string& path() const { return path_; }

 private:
  friend Folder OpenRoot(const std::string& native);
  friend Folder OpenFolders(const Folder& folder, const std::vector<std::string>& parts,
                            bool create, class FolderNames& names, std::string& why);
  friend class FolderNames;
  std::vector<std::shared_ptr<const Handle>> chain_;
  std::string path_;
  // Its identity on its file system, asked of the system once.
  mutable std::string identity_;
};

// A path of the component's form ("\" between parts) in the native form.
std::string NativePath(const std::string& path);
// Resolves a native path's letter case part by part, as NameInFolder does.
std::string ResolveLetterCase(const std::string& native);

// The names in the folders a run writes into: each folder is read once, when the run first
// looks for a name in it, and kept up to date as the run makes files and folders there. The
// first read also removes the pending files that a run which died left in the folder.
class FolderNames {
 public:
  // The exact name when it is in the folder; otherwise the entry that equals it ignoring
  // ASCII letter case (the first in byte order when several do); otherwise the name itself.
  std::string In(const Folder& folder, const std::string& name);
  // A name the run made in the folder.
  void Made(const Folder& folder, const std::string& name);
  // Whether the folder holds that name, as In gave it: a name it does not hold needs no look
  // at the system.
  bool Holds(const Folder& folder, const std::string& name);
  // How many times a folder's entries were read.
  std::size_t reads() const { return reads_; }

 private:
  struct Names {
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> folded;  // folded name: first in byte order
    void Add(const std::string& name);
  };
  Names& Of(const Folder& folder);
  std::map<std::string, Names> folders_;  // by the folder's identity on its file system
  std::size_t reads_ = 0;
};

// The target folder itself; invalid when it cannot be opened.
Folder OpenRoot(const std::string& native);
// Opens the folders below folder one by one, creating the missing ones when create is set;
// an invalid folder, with the reason, when a part is a link, a file or cannot be made.
Folder OpenFolders(const Folder& folder, const std::vector<std::string>& parts, bool create,
                   FolderNames& names, std::string& why);

// What the system tells of a folder for FolderNames: whether it matches names in any letter
// case by itself, the folder's identity, and its entries (without the abandoned pending files,
// which are removed).
bool SystemMatchesAnyCase();
std::string IdentityOf(const Folder& folder);
// Whether two folders are on one file system, where a file moves from one to the other by
// name.
bool OnOneFileSystem(const Folder& a, const Folder& b);
std::vector<std::string> ReadEntries(const Folder& folder);
// A new file of that name in the folder, held as a pending file is; invalid, with taken set
// when the name is someone else's, otherwise when no file can be made there.
Handle CreateHeld(const Folder& folder, const std::string& name, bool& taken);
// A new file in the folder that has no name until it is committed, where the system makes
// such files (Linux's O_TMPFILE): nothing of it is seen before, and nothing is left when the
// run dies. Invalid where it makes none; the named pending file is made then.
Handle CreateUnnamed(const Folder& folder);
// Pending files take a temporary name from the start, as where the system makes no unnamed
// ones: for the tests and the fuzz targets of that way on Linux. For the whole process.
void UseNamedPendingFilesOnly(bool only);

// What stands under a name in a folder, a link not followed.
struct Existing {
  bool exists = false;
  bool folder = false;
  std::time_t modified = 0;
};
Existing LookUp(const Folder& folder, const std::string& name);

// A file written beside its target without a name, or under a temporary name, which takes the
// target's name only when committed; dropped otherwise, so a failed entry never leaves a
// partial file.
class PendingFile {
 public:
  // False when no temporary file could be made in the folder.
  bool Create(const Folder& folder);
  ~PendingFile() { Discard(); }
  bool Write(const void* data, std::size_t count);
  // The file will hold this many bytes, known to be its own (decoded already): the system
  // takes their room at once instead of block by block as they are written. Its size stays
  // what is written; where the system cannot, nothing changes. A file of at most kReserveFrom
  // bytes gets its room with its one write: it is not asked for.
  void Expect(std::uint64_t size);
  static constexpr std::uint64_t kReserveFrom = std::uint64_t{1} << 20;
  // How many times the process asked the system to reserve a file's room.
  static std::size_t Reservations() { return reservations_.load(std::memory_order_relaxed); }
  // Starts the content anew, for another attempt at the same entry.
  bool Rewind();
  // The folder its name goes into when it is committed, on the file system of the one it was
  // made in (a worker writes ahead in the target folder, for a file of a folder the run's
  // thread makes later); the one it was made in unless told.
  void GoesInto(const Folder& folder) { into_ = folder; }
  // Gives the file its modification time and its name. `replace`: what stands there goes;
  // otherwise a file that appeared under that name since it was looked for stays, and the
  // pending file too, for the caller to ask about it and commit again.
  enum class Committed { Done, Appeared, Failed };
  Committed Commit(const std::string& name, std::time_t modified, bool replace = true);
  void Discard();

 private:
  Folder folder_;  // where its temporary name is, if it has one
  Folder into_;    // where it takes its name
  Handle file_;
  std::string temporary_;  // empty for a file without a name
  static inline std::atomic<std::size_t> reservations_{0};
};

// The temporary names a pending file takes (abi/UnzCodes.h).
inline std::string TemporaryName(std::uint32_t number) {
  return PendingFileName(number);
}
inline bool IsTemporaryName(const std::string& name) {
  return IsPendingFileName(name);
}

}  // namespace unzlib
