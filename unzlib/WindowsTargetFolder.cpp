// Win32 has no calls relative to an open folder, so files are made by path; but every folder
// on the way is held open without sharing its deletion, so none of them can be renamed or
// swapped for a link while the path is used, and a folder that is a link (a junction or a
// symbolic link) is refused when it is opened. Names match in any letter case by themselves.
#include "os/WindowsText.h"

#include "unzlib/TargetFolder.h"

namespace unzlib {
namespace {

HANDLE Native(const Handle& handle) {
  return reinterpret_cast<HANDLE>(handle.get());
}

using os::Narrow;
using os::Widen;

// Seconds since 1970 as the system's file time, and back.
constexpr std::int64_t kEpochDifference = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

FILETIME FileTimeOf(std::time_t time) {
  std::int64_t ticks = (static_cast<std::int64_t>(time) + kEpochDifference) * kTicksPerSecond;
  FILETIME result;
  result.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  result.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
  return result;
}

std::time_t TimeOf(const FILETIME& time) {
  std::int64_t ticks = static_cast<std::int64_t>(
      static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime);
  return static_cast<std::time_t>(ticks / kTicksPerSecond - kEpochDifference);
}

// A folder opened as itself, never through a link: held without sharing its deletion, so it
// stays where it is. Invalid, with linked set, when it is a link.
Handle OpenFolder(const std::string& path, bool& linked) {
  linked = false;
  HANDLE folder = ::CreateFileW(Widen(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return Handle();
  Handle held(reinterpret_cast<std::intptr_t>(folder));
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(folder, &info)) return Handle();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    linked = true;
    return Handle();
  }
  return held;
}

}  // namespace

std::string NativePath(const std::string& path) {
  return path;
}

std::string ResolveLetterCase(const std::string& native) {
  return native;
}

Folder OpenRoot(const std::string& native) {
  Folder root;
  // The target folder itself may be reached through a link: the user chose it.
  HANDLE folder = ::CreateFileW(Widen(native).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  root.chain_.push_back(std::make_shared<const Handle>(
      folder == INVALID_HANDLE_VALUE ? Handle::kInvalid : reinterpret_cast<std::intptr_t>(folder)));
  root.path_ = native;
  while (root.path_.size() > 3 && (root.path_.back() == '\\' || root.path_.back() == '/')) {
    root.path_.pop_back();
  }
  return root;
}

Folder OpenFolders(const Folder& folder, const std::vector<std::string>& parts, bool create,
                   FolderNames& names, std::string& why) {
  Folder current = folder;
  for (const std::string& part : parts) {
    std::string path = current.path_ + "\\" + part;
    bool linked = false;
    Handle next = OpenFolder(path, linked);
    if (!next.valid() && !linked && create &&
        (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND)) {
      if (!::CreateDirectoryW(Widen(path).c_str(), nullptr) &&
          ::GetLastError() != ERROR_ALREADY_EXISTS) {
        why = "the folder " + part + " cannot be made";
        return Folder();
      }
      names.Made(current, part);
      next = OpenFolder(path, linked);
    }
    if (!next.valid()) {
      why = linked ? "the folder " + part + " on the way is a link or a file"
                   : "the folder " + part + " cannot be opened";
      return Folder();
    }
    current.chain_.push_back(std::make_shared<const Handle>(std::move(next)));
    current.identity_.clear();  // another folder now
    current.path_ = path;
  }
  return current;
}

bool SystemMatchesAnyCase() {
  return true;
}

std::string IdentityOf(const Folder& folder) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(folder.native()), &info)) {
    return folder.path();
  }
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string(static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow);
}

bool OnOneFileSystem(const Folder& a, const Folder& b) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(a.native()), &first) &&
         ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(b.native()), &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber;
}

std::vector<std::string> ReadEntries(const Folder& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(Widen(folder.path() + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = Narrow(found.cFileName, wcslen(found.cFileName));
    if (name == "." || name == "..") continue;
    // A pending file is held without sharing its deletion: only an abandoned one goes.
    if (IsTemporaryName(name) && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        ::DeleteFileW(Widen(folder.path() + "\\" + name).c_str())) {
      continue;
    }
    names.push_back(std::move(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

Existing LookUp(const Folder& folder, const std::string& name) {
  Existing existing;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Widen(folder.path() + "\\" + name).c_str(), GetFileExInfoStandard,
                              &data)) {
    return existing;
  }
  existing.exists = true;
  existing.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  existing.modified = TimeOf(data.ftLastWriteTime);
  return existing;
}

// Windows makes no file without a name: every pending file has one.
Handle CreateUnnamed(const Folder&) {
  return Handle();
}

Handle CreateHeld(const Folder& folder, const std::string& name, bool& taken) {
  // CREATE_NEW fails on any name that exists, a link's included; no sharing, so that another
  // run cannot delete it while it is pending.
  HANDLE file =
      ::CreateFileW(Widen(folder.path() + "\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  taken = file == INVALID_HANDLE_VALUE &&
          (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS);
  return file == INVALID_HANDLE_VALUE ? Handle() : Handle(reinterpret_cast<std::intptr_t>(file));
}

void PendingFile::Expect(std::uint64_t size) {
  if (size <= kReserveFrom || !file_.valid()) return;
  reservations_.fetch_add(1, std::memory_order_relaxed);
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  ::SetFileInformationByHandle(Native(file_), FileAllocationInfo, &allocation, sizeof allocation);
}

bool PendingFile::Write(const void* data, std::size_t count) {
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD done = 0;
    if (!::WriteFile(Native(file_), bytes, piece, &done, nullptr) || done == 0) return false;
    bytes += done;
    count -= done;
  }
  return true;
}

bool PendingFile::Rewind() {
  LARGE_INTEGER start{};
  return ::SetFilePointerEx(Native(file_), start, nullptr, FILE_BEGIN) &&
         ::SetEndOfFile(Native(file_));
}

PendingFile::Committed PendingFile::Commit(const std::string& name, std::time_t modified,
                                           bool replace) {
  FILETIME time = FileTimeOf(modified);
  // A second commit, after a file appeared, finds the file closed with its time set.
  bool ok = !file_.valid() || ::SetFileTime(Native(file_), nullptr, nullptr, &time) != 0;
  // Closed to move: it is held without sharing.
  file_ = Handle();
  std::wstring from = Widen(folder_.path() + "\\" + temporary_);
  std::wstring to = Widen(into_.path() + "\\" + name);
  if (ok && !replace) {
    if (::MoveFileExW(from.c_str(), to.c_str(), 0) != 0) {
      temporary_.clear();
      Discard();
      return Committed::Done;
    }
    // A file that appeared under the name since it was looked for stays, and so does this one
    // under its temporary name, for the question.
    DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Committed::Appeared;
    Discard();
    return Committed::Failed;
  }
  // A read-only file there is replaced like any other, as unzip does.
  DWORD attributes = ::GetFileAttributesW(to.c_str());
  if (ok && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  ok = ok && ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (ok) temporary_.clear();
  Discard();
  return ok ? Committed::Done : Committed::Failed;
}

void PendingFile::Discard() {
  file_ = Handle();
  if (!temporary_.empty()) ::DeleteFileW(Widen(folder_.path() + "\\" + temporary_).c_str());
  temporary_.clear();
}

}  // namespace unzlib
