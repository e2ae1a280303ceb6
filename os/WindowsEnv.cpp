// The real services of this system, over Win32. Paths are native already; texts cross into
// the system as UTF-16. Names match in any letter case by themselves.
#include "os/Windows.h"
// After windows.h, which it needs.
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "os/Env.h"
#include "os/EnvErrors.h"
#include "os/ProgramFolder.h"
#include "os/ProgramRemoval.h"
#include "os/WindowsElevation.h"
#include "os/WindowsReplace.h"
#include "os/WindowsText.h"

namespace os {
namespace {

HANDLE AsHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle AsFileHandle(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
}

// A folder without its trailing backslash, but a drive's root keeps it ("C:\").
std::string WithoutTrailingBackslash(std::string folder) {
  // "C:\data\\" loses both backslashes, while "C:\" stops at three characters, because "C:" alone
  // would mean the current folder on that drive. A lone "\" stays too.
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) {
    if (folder.size() == 3 && folder[1] == ':') break;
    folder.pop_back();
  }
  return folder;
}

// "C:\a.txt" gives "C:\" and "C:\data\a.txt" gives "C:\data". A bare name gives ".", so that
// joining a backslash and a name to the result still points into the current folder.
std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 2 && path[1] == ':' ? 3 : slash);
}

// The counterpart of FolderOf: what follows the last separator of either kind, which is empty when
// the path ends in one.
std::string NameOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Security that gives the file to its owner alone; null (the folder's own) when the system
// cannot tell who the user is.
class OwnerOnly {
 public:
  // A failure at any step leaves descriptor_ null, which get() turns into a null pointer. The
  // object must outlive the call that uses get(), since the attributes and the descriptor belong
  // to it.
  OwnerOnly() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    // This first query is meant to fail: it has no buffer and only reports the size that the
    // user's record needs. Should it report nothing, size stays 0 and the second query is skipped.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    LPWSTR sid = nullptr;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
      // D: begins the access list and P keeps the folder's inheritable entries out of it. The
      // single entry allows (A) full file access (FA) to this user's SID, so nobody else is
      // granted anything.
      std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
      ::LocalFree(sid);
      if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                 &descriptor_, nullptr)) {
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
        attributes_.bInheritHandle = FALSE;
      }
    }
    ::CloseHandle(token);
  }
  ~OwnerOnly() {
    if (descriptor_ != nullptr) ::LocalFree(descriptor_);
  }
  // A copy would free the same descriptor a second time.
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;

  // CreateFileW takes a null pointer as a request for default security, so a file can still be
  // made when no descriptor could be built.
  SECURITY_ATTRIBUTES* get() { return descriptor_ != nullptr ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// Six letters or digits out of 62. RemoveAbandonedCopies looks for exactly six characters after
// the prefix, so the two lengths must change together. The generator is one per thread and needs
// no lock.
std::string RandomSuffix() {
  static thread_local std::mt19937 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// New contents of "name" that a writer which died left beside it, as ".name.XXXXXX". A live
// writer holds its copy open without sharing its deletion, so only abandoned ones go.
void RemoveAbandonedCopies(const std::string& folder, const std::string& name) {
  std::string prefix = "." + name + ".";
  WIN32_FIND_DATAW found;
  // The search pattern is only a first sieve: question marks at the end also match fewer
  // characters, and a short 8.3 name can match as well. The loop therefore checks each name again.
  HANDLE search = ::FindFirstFileW(Widen(folder + "\\" + prefix + "??????").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string candidate = Narrow(found.cFileName);
    // For "a.txt" the prefix is ".a.txt.", 7 bytes, so a candidate must have 13. Folders are
    // passed over, and the prefix is compared without regard to letter case, as the file system
    // does.
    if (candidate.size() != prefix.size() + 6 || (found.dwFileAttributes & kAttrDirectory) != 0 ||
        _strnicmp(candidate.c_str(), prefix.c_str(), prefix.size()) != 0) {
      continue;
    }
    ::DeleteFileW(Widen(folder + "\\" + candidate).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// WriteFile takes a 32-bit count, so contents go out in pieces of at most 1 GiB: 2.5 GiB takes at
// least three calls. A short write continues from where it stopped.
bool WriteAll(HANDLE file, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
    DWORD done = 0;
    // A write that succeeds with no bytes also ends the loop, which would otherwise run forever.
    if (!::WriteFile(file, data, piece, &done, nullptr) || done == 0) return false;
    data += done;
    left -= done;
  }
  return true;
}

class WindowsEnv final : public EnvErrors {
 public:
  std::uint32_t GetFileAttributes(const std::string& path) override {
    // The comma records the error first and then gives the invalid value as the result.
    if (path.empty()) return FailWith(kErrorFileNotFound), kInvalidAttributes;
    DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) Fail();
    return attributes;
  }

  // The parent must exist already, and a folder that is there already counts as a failure.
  bool CreateFolder(const std::string& path) override {
    return ::CreateDirectoryW(Widen(path).c_str(), nullptr) != 0 || Fail();
  }

  // Others may read the file meanwhile, but may not write, rename or delete it until it is closed.
  // The open itself fails while somebody holds the file for writing.
  FileHandle OpenRead(const std::string& path) override {
    return Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, nullptr);
  }

  // An existing file is emptied at once. Others may open it for reading alone, and only if they in
  // turn allow for this handle's writing.
  FileHandle CreateForWrite(const std::string& path) override {
    return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, nullptr);
  }

  FileHandle CreateNew(const std::string& path) override {
    // CREATE_NEW fails on any name that exists, a link's included.
    OwnerOnly security;
    FileHandle file =
        Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, security.get());
    // A file gives ERROR_FILE_EXISTS and a folder a refusal: either way the name is taken,
    // which callers tell apart from other failures by one code.
    if (file == kInvalidHandle &&
        ::GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
      SetLastError(kErrorAlreadyExists);
    }
    return file;
  }

  std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) override {
    // A negative count would become a huge DWORD and let the system write past the buffer.
    if (count < 0) return -1;
    DWORD done = 0;
    if (!::ReadFile(AsHandle(file), buffer, static_cast<DWORD>(count), &done, nullptr)) {
      // A pipe whose writer has closed its end reports an error rather than zero bytes. Both cases
      // are the end of the input, so loops such as ReadWholeFile's finish normally.
      if (::GetLastError() == ERROR_HANDLE_EOF || ::GetLastError() == ERROR_BROKEN_PIPE) return 0;
      return FailCount();
    }
    return static_cast<std::int32_t>(done);
  }

  // The result is the number of bytes written, which can be less than count, so a caller has to
  // compare the two.
  std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) override {
    if (count < 0) return -1;
    DWORD done = 0;
    if (!::WriteFile(AsHandle(file), buffer, static_cast<DWORD>(count), &done, nullptr)) {
      return FailCount();
    }
    return static_cast<std::int32_t>(done);
  }

  // Gives the new position counted from the start, whatever the origin: -10 from the end of a
  // 100-byte file gives 90. A target before the start fails and leaves the position alone.
  std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override {
    DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                   : origin == SeekOrigin::Current ? FILE_CURRENT
                                                   : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!::SetFilePointerEx(AsHandle(file), distance, &position, method)) return FailCount();
    return position.QuadPart;
  }

  std::int64_t FileSize(FileHandle file) override {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(AsHandle(file), &size)) return FailCount();
    return size.QuadPart;
  }

  // Windows has no copy between two open files inside the system: the caller copies.
  std::int64_t CopyRange(FileHandle, FileHandle, std::int64_t) override { return -1; }

  bool Close(FileHandle file) override { return ::CloseHandle(AsHandle(file)) != 0 || Fail(); }

  bool DeleteFile(const std::string& path) override {
    return ::DeleteFileW(Widen(path).c_str()) != 0 || Fail();
  }
  bool RemoveFolder(const std::string& path) override {
    return ::RemoveDirectoryW(Widen(path).c_str()) != 0 || Fail();
  }

  // The last write time in local time, packed as DOS does: date in the high 16 bits, time in the
  // low 16. Noon on 1 January 2020 is date 0x5021 and time 0x6000, so 0x50216000. DOS time counts
  // in steps of two seconds and begins in 1980; an earlier time fails.
  std::int32_t GetFileDate(FileHandle file) override {
    FILETIME written, local;
    WORD date = 0, time = 0;
    if (!::GetFileTime(AsHandle(file), nullptr, nullptr, &written) ||
        !::FileTimeToLocalFileTime(&written, &local) ||
        !::FileTimeToDosDateTime(&local, &date, &time)) {
      return FailCount();
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(date) << 16 | time);
  }

  bool SetFileDate(FileHandle file, std::int32_t dosDateTime) override {
    // Unsigned, so that shifting the date down brings in zeros even when the top bit is set.
    std::uint32_t packed = static_cast<std::uint32_t>(dosDateTime);
    FILETIME local, written;
    // The reverse of GetFileDate: unpack, then go from local time to UTC, which is how the file
    // system keeps it. Words that form no valid date are refused before the file is touched.
    if (!::DosDateTimeToFileTime(static_cast<WORD>(packed >> 16), static_cast<WORD>(packed),
                                 &local) ||
        !::LocalFileTimeToFileTime(&local, &written)) {
      return FailWith(kErrorGenFailure);
    }
    // The two null pointers leave the creation and last access times as they are.
    return ::SetFileTime(AsHandle(file), nullptr, nullptr, &written) != 0 || Fail();
  }

  bool ReplaceFileContents(const std::string& path, const std::string& contents) override {
    std::wstring target = Widen(path);
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return Fail();
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
      return FailWith(kErrorAccessDenied);
    }
    std::string folder = FolderOf(path);
    std::string name = NameOf(path);
    if (exists) {
      // The file keeps the name it has, in its own letter case.
      WIN32_FIND_DATAW found;
      HANDLE search = ::FindFirstFileW(target.c_str(), &found);
      if (search != INVALID_HANDLE_VALUE) {
        name = Narrow(found.cFileName);
        ::FindClose(search);
        target = Widen(folder + "\\" + name);
      }
    }
    os::RemoveAbandonedCopies(folder, name);
    std::wstring copy;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 64 && file == INVALID_HANDLE_VALUE; ++attempt) {
      copy = Widen(folder + "\\." + name + "." + RandomSuffix());
      // Held without sharing its deletion while it is written: a copy that can be deleted
      // was left by a writer that died, and the next write removes it.
      file = ::CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
      if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return Fail();
    }
    if (file == INVALID_HANDLE_VALUE) return Fail();
    bool ok = WriteAll(file, contents) && ::FlushFileBuffers(file);
    DWORD saved = ok ? 0 : ::GetLastError();
    ::CloseHandle(file);
    if (!ok) {
      ::DeleteFileW(copy.c_str());
      return FailWith(saved);
    }
    if (exists) {
      // The old file's attributes and access rights go over to the new content; the backup
      // name, should the replace stop half-way, is one the next write sweeps up.
      std::wstring backup = Widen(folder + "\\." + name + "." + RandomSuffix());
      if (!windows::PutInPlace(target, copy, backup, attributes, &windows::SystemReplace, &saved)) {
        return FailWith(saved);
      }
      return true;
    }
    if (!::MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      saved = ::GetLastError();
      ::DeleteFileW(copy.c_str());
      return FailWith(saved);
    }
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    return true;
  }

  // Through ReplaceFileContents: whole or not at all; a program file needs no mode here.
  bool CopyFile(const std::string& from, const std::string& to) override {
    if (::GetFileAttributesW(Widen(to).c_str()) != INVALID_FILE_ATTRIBUTES) {
      return FailWith(kErrorAlreadyExists);
    }
    std::string contents;
    return os::ReadWholeFile(*this, from, contents) && ReplaceFileContents(to, contents);
  }

  bool DeleteProgramFile(const std::string& path) override {
    std::string own = ProgramFile();
    if (own.empty() || ::lstrcmpiW(Widen(FullPathName(path)).c_str(), Widen(own).c_str()) != 0) {
      return DeleteFile(path);
    }
    return HandOffProgramRemoval(own, TempFolder()) || Fail();
  }

  bool MoveFile(const std::string& from, const std::string& to) override {
    return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0 ||
           Fail();
  }

  void RemoveAbandonedCopies(const std::string& path) override {
    os::RemoveAbandonedCopies(FolderOf(path), NameOf(path));
  }

  // A volume is flushed only with administrator rights (a handle to the volume itself); the
  // programs' own files are written through (FlushFileBuffers, MOVEFILE_WRITE_THROUGH).
  bool FlushVolume(const std::string&) override { return true; }

  std::string CurrentFolder() override {
    // With no buffer the call gives the length including the ending zero; once it fills one, the
    // length without it. For "C:\work" that is 8 and then 7, hence the second resize.
    DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    length = ::GetCurrentDirectoryW(length, folder.data());
    if (length == 0) return Fail(), std::string();
    folder.resize(length);
    return WithoutTrailingBackslash(Narrow(folder));
  }

  bool SetCurrentFolder(const std::string& path) override {
    return ::SetCurrentDirectoryW(Widen(path).c_str()) != 0 || Fail();
  }

  std::string TempFolder() override {
    wchar_t folder[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // A result above MAX_PATH is the size the call would have needed, and the buffer then holds no
    // usable path.
    if (length == 0 || length > MAX_PATH) return Fail(), std::string();
    return WithoutTrailingBackslash(Narrow(folder, length));
  }

  // Works on the text and the current folder alone, so the path need not exist: "a\..\b" in
  // "C:\work" gives "C:\work\b". On failure the caller gets its own path back, with the error
  // recorded.
  std::string FullPathName(const std::string& path) override {
    std::wstring wide = Widen(path);
    DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return Fail(), path;
    std::wstring full(length, L'\0');
    length = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return WithoutTrailingBackslash(Narrow(full));
  }

  // A volume can be mounted on a folder, so the root may be longer than a drive's, such as
  // "C:\mnt\". The result ends in a backslash in every case, which the Win32 calls that take a
  // root need.
  std::string VolumeRootOf(const std::string& fullPath) override {
    wchar_t root[MAX_PATH + 1];
    if (::GetVolumePathNameW(Widen(fullPath).c_str(), root, MAX_PATH + 1)) {
      std::string volume = Narrow(root);
      if (volume.empty() || volume.back() != '\\') volume += '\\';
      return volume;
    }
    // A drive that is not there has no volume yet: its root is still its letter's.
    if (fullPath.size() >= 2 && fullPath[1] == ':') return fullPath.substr(0, 2) + "\\";
    // Without a drive letter there remains the root of the current drive.
    return "\\";
  }

  // No error is recorded: an unknown type or a missing root is itself one of the values returned.
  std::uint32_t GetDriveType(const std::string& root) override {
    return ::GetDriveTypeW(Widen(root).c_str());
  }

  // One bit for each letter from A upward: drives A and C alone give 1 + 4 = 5.
  std::uint32_t GetLogicalDrives() override { return ::GetLogicalDrives(); }

  // The root needs its trailing backslash, as VolumeRootOf gives it. The caller's structure is
  // filled only after the call has succeeded.
  bool GetVolumeInformation(const std::string& root, VolumeInformation& info) override {
    wchar_t label[MAX_PATH + 1];
    DWORD serial = 0, maxName = 0, flags = 0;
    if (!::GetVolumeInformationW(Widen(root).c_str(), label, MAX_PATH + 1, &serial, &maxName,
                                 &flags, nullptr, 0)) {
      return Fail();
    }
    info.label = Narrow(label);
    info.serialNumber = serial;
    info.maxNameLength = maxName;
    info.fileSystemFlags = flags;
    return true;
  }

  bool HasDiskFreeSpaceEx() override { return true; }

  bool GetDiskFreeSpaceEx(const std::string& root, std::uint64_t& freeToCaller,
                          std::uint64_t& totalBytes) override {
    // The first figure is what this user may still take up, so under a disk quota it can be less
    // than the free space of the whole volume.
    ULARGE_INTEGER available, total;
    if (!::GetDiskFreeSpaceExW(Widen(root).c_str(), &available, &total, nullptr)) return Fail();
    freeToCaller = available.QuadPart;
    totalBytes = total.QuadPart;
    return true;
  }

  bool GetDiskFreeSpace(const std::string& root, std::uint32_t& sectorsPerCluster,
                        std::uint32_t& bytesPerSector, std::uint32_t& freeClusters,
                        std::uint32_t& totalClusters) override {
    // DWORD and std::uint32_t are different types here, so the call cannot write to the caller's
    // references directly. Free bytes are the product of three figures: 8 sectors of 512 bytes and
    // 1000 free clusters make 4,096,000.
    DWORD sectors = 0, bytes = 0, free = 0, total = 0;
    if (!::GetDiskFreeSpaceW(Widen(root).c_str(), &sectors, &bytes, &free, &total)) return Fail();
    sectorsPerCluster = sectors;
    bytesPerSector = bytes;
    freeClusters = free;
    totalClusters = total;
    return true;
  }

  // The thread's own mode: another thread's loads and disk checks keep theirs.
  std::uint32_t SetErrorMode(std::uint32_t mode) override {
    // The earlier mode is returned so that a caller can put it back. A failure gives 0, which can
    // also be a real earlier mode.
    DWORD previous = 0;
    if (!::SetThreadErrorMode(mode, &previous)) return Fail(), 0;
    return previous;
  }

  // Also true when the token cannot be read, because RunsElevated answers false then.
  bool CanStartElevated() override { return !RunsElevated(); }
  // Success means that a second, elevated process was started. This one keeps running, and ending
  // it is left to the caller.
  bool StartElevated() override {
    std::string program = ProgramFile();
    if (program.empty() || !StartProgramElevated(program, CurrentFolder())) return Fail();
    return true;
  }

  LibraryHandle LoadLibrary(const std::string& path) override {
    // A bare name is looked for in the program's folder and the system's, never in the
    // working folder, where anyone could have put a file of that name; a path is one of ours,
    // and what it imports comes from beside it or from the system's folder, never from the
    // working folder or the PATH.
    bool bare = path.find_first_of("\\/") == std::string::npos;
    std::wstring wide = Widen(path);
    // The folder flag for a library's own imports requires an absolute path, so a path goes
    // through FullPathName first. A bare name must stay bare, or the search in the default folders
    // would not take place.
    HMODULE library =
        bare ? ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)
             : ::LoadLibraryExW(Widen(FullPathName(path)).c_str(), nullptr,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
      Fail();
      // The text is made now, while the code of this failure is at hand. It stays until another
      // load fails; a successful load does not clear it.
      loader_error_ = MessageOf(LastError());
    }
    return reinterpret_cast<LibraryHandle>(library);
  }

  void* GetProcAddress(LibraryHandle library, const std::string& name) override {
    if (library == nullptr) return nullptr;
    // The name is passed as bytes, since exported names are not UTF-16 and the call has no wide
    // form.
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
  }

  // Null and a failed call both give false, and neither records an error.
  bool FreeLibrary(LibraryHandle library) override {
    return library != nullptr && ::FreeLibrary(static_cast<HMODULE>(library)) != 0;
  }

  std::string LoaderError() override { return loader_error_; }

  // A failed search and a folder without entries both give an empty list; only the recorded error
  // tells them apart. The order is whatever the file system returns, not sorted.
  std::vector<std::string> FolderEntries(const std::string& path) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(Widen(path + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return Fail(), names;
    do {
      std::string name = Narrow(found.cFileName);
      // The folder itself and its parent are left out, or a caller that walks down the tree would
      // go round in circles.
      if (name != "." && name != "..") names.push_back(std::move(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }

  // An unset variable and an empty one both give an empty text. The first size counts the ending
  // zero and the second does not: for "C:\x" they are 5 and 4.
  std::string EnvironmentVariable(const std::string& name) override {
    std::wstring wide = Widen(name);
    DWORD size = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) return std::string();
    std::wstring value(size, L'\0');
    size = ::GetEnvironmentVariableW(wide.c_str(), value.data(), size);
    value.resize(size);
    return Narrow(value);
  }

  bool ReadRegistryText(RegistryRoot root, const std::string& key, const std::string& name,
                        std::string& text) override {
    // The 64-bit view comes first and wins when both hold the value. A view where the key cannot
    // be opened, or the value is missing or not text, passes the search on to the next.
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      HKEY opened = nullptr;
      if (::RegOpenKeyExW(Root(root), Widen(key).c_str(), 0, KEY_QUERY_VALUE | view, &opened) !=
          ERROR_SUCCESS) {
        continue;
      }
      DWORD type = 0;
      DWORD size = 0;
      std::wstring wideName = Widen(name);
      LSTATUS status = ::RegQueryValueExW(opened, wideName.c_str(), nullptr, &type, nullptr, &size);
      // The size is in bytes, and one character more is kept, because stored text may lack its
      // ending zero. The added one stays zero, so the text has an end either way.
      std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
      if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        status = ::RegQueryValueExW(opened, wideName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(value.data()), &size);
      } else {
        // A number or binary value is treated as missing, so it is not read as characters. Text of
        // the expandable type is accepted, but its %NAME% parts stay as written.
        status = ERROR_FILE_NOT_FOUND;
      }
      ::RegCloseKey(opened);
      if (status != ERROR_SUCCESS) continue;
      // Cuts at the first zero: "C:\App" stored with its ending zero is 14 bytes, so 7 characters,
      // of which 6 remain.
      value.resize(wcsnlen(value.c_str(), size / sizeof(wchar_t)));
      text = Narrow(value);
      return true;
    }
    return FailWith(kErrorFileNotFound);
  }

  // Creates the key, and those above it, when missing. Values are written in order up to the first
  // failure, and those before it stay written.
  bool WriteRegistryValues(RegistryRoot root, const std::string& key,
                           const std::vector<RegistryValue>& values) override {
    HKEY opened = nullptr;
    LSTATUS status = ::RegCreateKeyExW(Root(root), Widen(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                       nullptr, &opened, nullptr);
    // Registry calls return their error and need not set the thread's last error, so the status
    // itself is recorded.
    if (status != ERROR_SUCCESS) return FailWith(static_cast<std::uint32_t>(status));
    for (const RegistryValue& value : values) {
      std::wstring name = Widen(value.name);
      if (value.number) {
        DWORD number = *value.number;
        status = ::RegSetValueExW(opened, name.c_str(), 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&number), sizeof number);
      } else {
        std::wstring text = Widen(value.text);
        // The stored size must be in bytes and include the ending zero: "abc" takes (3 + 1) * 2 =
        // 8.
        status = ::RegSetValueExW(opened, name.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(text.c_str()),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
      }
      // Leaves the loop rather than the method, so that the key is closed on this path too.
      if (status != ERROR_SUCCESS) break;
    }
    ::RegCloseKey(opened);
    if (status != ERROR_SUCCESS) return FailWith(static_cast<std::uint32_t>(status));
    return true;
  }

  // A key that is already gone counts as deleted, so the call can be repeated. One that still has
  // subkeys is refused by the system and gives an error.
  bool DeleteRegistryKey(RegistryRoot root, const std::string& key) override {
    LSTATUS status = ::RegDeleteKeyW(Root(root), Widen(key).c_str());
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
    return FailWith(static_cast<std::uint32_t>(status));
  }

  std::vector<std::string> RegistrySubkeys(RegistryRoot root, const std::string& key) override {
    std::vector<std::string> names;
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(Root(root), Widen(key).c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &opened) !=
        ERROR_SUCCESS) {
      return names;
    }
    // A key name is at most 255 characters.
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
      DWORD length = 256;
      if (::RegEnumKeyExW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      names.push_back(Narrow(name, length));
    }
    ::RegCloseKey(opened);
    return names;
  }

  // The value belongs to the calling thread and may be replaced by its next system call, so it has
  // to be read soon after a failure.
  std::uint32_t SystemError() const override { return ::GetLastError(); }

 private:
  static HKEY Root(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  }

  // The common way in for OpenRead, CreateForWrite and CreateNew. CreateFileW reports failure as
  // INVALID_HANDLE_VALUE, not null, and that becomes kInvalidHandle. A null security pointer means
  // default access rights.
  FileHandle Open(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                  SECURITY_ATTRIBUTES* security) {
    if (path.empty()) return FailWith(kErrorFileNotFound), kInvalidHandle;
    HANDLE file = ::CreateFileW(Widen(path).c_str(), access, share, security, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      Fail();
      return kInvalidHandle;
    }
    return AsFileHandle(file);
  }

  static std::string MessageOf(DWORD code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast of a
    // pointer's address; LocalFree gives it back. Ignoring inserts is needed because messages may
    // contain marks such as %1, for which there are no arguments here.
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Narrow(text, length) : std::string();
    if (text != nullptr) ::LocalFree(text);
    // System messages end in a line break, which would split the caller's own line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    if (message.empty())
      message = "the library cannot be loaded (error " + std::to_string(code) + ")";
    return message;
  }

  // Written by a failed LoadLibrary and returned by LoaderError; empty until the first failure.
  std::string loader_error_;
};

}  // namespace

// Built on the first call, which C++ makes once even when threads race for it. Callers share this
// one object and must not delete it.
Env* Env::Default() {
  static WindowsEnv env;
  return &env;
}

}  // namespace os
