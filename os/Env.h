// The platform's file, folder and system services, as one replaceable interface.
// Paths are in the backslash form; the implementation turns them into native paths.
//
// Letter case: as on Windows, a name matches a file or folder in any letter case. Where the
// file system tells case apart, a path is resolved component by component: the exact name
// when it exists, otherwise the entry of that folder that equals it ignoring ASCII letter case
// (the first in byte order when several do); a name that exists in no case is created as
// written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os {

using FileHandle = std::intptr_t;
// A loaded library; null when none is.
using LibraryHandle = void*;
inline constexpr FileHandle kInvalidHandle = -1;

// Attribute bits as the file system reports them.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
// Neither a file nor a folder: a FIFO, a socket, a device. Reading one may never end.
inline constexpr std::uint32_t kAttrDevice = 0x40;
// A link (a symbolic link, or on Windows a junction): the attributes are the link's own.
inline constexpr std::uint32_t kAttrReparsePoint = 0x400;
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

// Error codes kept as the last error, in the system's numbering.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotReady = 21;
inline constexpr std::uint32_t kErrorWriteFault = 29;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorDiskFull = 112;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;

enum class SeekOrigin { Begin, Current, End };

// Drive types in the system's numbering.
inline constexpr std::uint32_t kDriveUnknown = 0;
inline constexpr std::uint32_t kDriveNoRootDir = 1;
inline constexpr std::uint32_t kDriveRemovable = 2;
inline constexpr std::uint32_t kDriveFixed = 3;
inline constexpr std::uint32_t kDriveRemote = 4;
inline constexpr std::uint32_t kDriveCdRom = 5;
// A disk in memory: what Wine reports for a folder on a tmpfs.
inline constexpr std::uint32_t kDriveRamDisk = 6;

struct VolumeInformation {
  std::string label;
  std::uint32_t serialNumber = 0;
  std::uint32_t maxNameLength = 0;
  std::uint32_t fileSystemFlags = 0;
};

// The roots of Windows' registry that the programs use.
enum class RegistryRoot { LocalMachine, CurrentUser };

// A value of a registry key: a text, or a 32-bit number.
struct RegistryValue {
  std::string name;
  std::string text;
  std::optional<std::uint32_t> number;
};

class Env {
 public:
  virtual ~Env() = default;

  // The real services of this system; never deleted.
  static Env* Default();

  // kInvalidAttributes when the path does not exist.
  virtual std::uint32_t GetFileAttributes(const std::string& path) = 0;
  // One level; fails when the path exists already.
  virtual bool CreateFolder(const std::string& path) = 0;

  // Opens for reading; others may read the file meanwhile.
  virtual FileHandle OpenRead(const std::string& path) = 0;
  // Creates the file, or empties an existing one, for writing.
  virtual FileHandle CreateForWrite(const std::string& path) = 0;
  // Creates a new file for reading and writing that only its owner may use; fails when the
  // name exists already in any form (a file, a folder, a link), so nothing planted there is
  // ever written through.
  virtual FileHandle CreateNew(const std::string& path) = 0;
  // The count done, or -1 on failure.
  virtual std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) = 0;
  virtual std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) = 0;
  // The new position, or -1 on failure.
  virtual std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) = 0;
  virtual std::int64_t FileSize(FileHandle file) = 0;
  // Copies up to count bytes from one file's position to the other's inside the system,
  // moving both positions on: the count copied (fewer only at the end of the source), or -1
  // with nothing copied when the system cannot copy between these two files this way.
  virtual std::int64_t CopyRange(FileHandle from, FileHandle to, std::int64_t count) = 0;
  virtual bool Close(FileHandle file) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  // Gives a file or folder a new name on the same volume, on the disk when it returns; fails
  // when the new name is taken.
  virtual bool MoveFile(const std::string& from, const std::string& to) = 0;
  // Removes an empty folder; false for one that holds anything.
  virtual bool RemoveFolder(const std::string& path) = 0;

  // Last-write time packed as the zip format keeps it: date in the high word, time in the
  // low word, local time, two-second steps; -1 on failure.
  virtual std::int32_t GetFileDate(FileHandle file) = 0;
  virtual bool SetFileDate(FileHandle file, std::int32_t dosDateTime) = 0;

  // Writes a whole new content for a file without ever leaving it torn: the content goes to
  // a new file beside it, which then takes the old one's place and permissions. A read-only
  // file is refused and left as it was.
  virtual bool ReplaceFileContents(const std::string& path, const std::string& contents) = 0;
  // Copies a file into a new one, with its permissions (a program stays one that runs): whole
  // or not at all, on the disk when it returns; fails when `to` is taken.
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
  // Deletes a program's file, the running program's own too. Where the system keeps the file of
  // a running program, a copy of it in the temporary folder deletes it once this program has
  // ended, and then goes itself; true when that is under way.
  virtual bool DeleteProgramFile(const std::string& path) = 0;
  // Deletes the new copies of the file that a writer left beside it when it died in the middle
  // of ReplaceFileContents (".name.XXXXXX", none that a live writer holds).
  virtual void RemoveAbandonedCopies(const std::string& path) = 0;
  // Makes what was written into the files of the path's volume so far durable, where the
  // system lets a program ask for it; false when the system refused.
  virtual bool FlushVolume(const std::string& path) = 0;

  // Folders come back in the backslash form, without a trailing backslash.
  virtual std::string CurrentFolder() = 0;
  virtual bool SetCurrentFolder(const std::string& path) = 0;
  virtual std::string TempFolder() = 0;

  // The full path of a path relative to the current folder, in the backslash form.
  virtual std::string FullPathName(const std::string& path) = 0;

  // The drive part of a full path: the root of the volume that holds it, with a trailing
  // backslash ("\" for the root file system, "\media\usb\" for a stick).
  virtual std::string VolumeRootOf(const std::string& fullPath) = 0;
  virtual std::uint32_t GetDriveType(const std::string& root) = 0;
  // Bit 0 stands for drive A; a system without drive letters has none.
  virtual std::uint32_t GetLogicalDrives() = 0;
  // False, with the last error set, when the volume cannot be read (no disk in the drive).
  virtual bool GetVolumeInformation(const std::string& root, VolumeInformation& info) = 0;
  // Whether the system has the free-space call with 64-bit byte counts.
  virtual bool HasDiskFreeSpaceEx() = 0;
  virtual bool GetDiskFreeSpaceEx(const std::string& root, std::uint64_t& freeToCaller,
                                  std::uint64_t& totalBytes) = 0;
  // The older call, in clusters of 32-bit counts.
  virtual bool GetDiskFreeSpace(const std::string& root, std::uint32_t& sectorsPerCluster,
                                std::uint32_t& bytesPerSector, std::uint32_t& freeClusters,
                                std::uint32_t& totalClusters) = 0;
  // Which failures the system reports in dialogs of its own, for the calling thread only;
  // returns the thread's previous mode.
  virtual std::uint32_t SetErrorMode(std::uint32_t mode) = 0;

  // Administrator rights: whether the system can start this program again with rights that it
  // lacks now, through the system's own elevation prompt. False where the system has no such
  // prompt, and for a program that has those rights already.
  virtual bool CanStartElevated() = 0;
  // Starts this program again with administrator rights in the current folder; false when the
  // user declined the prompt or the system refused.
  virtual bool StartElevated() = 0;

  // Loads a library by path, or by bare name through the system's library search, with every
  // symbol bound now and kept to itself; null on failure, with LoaderError telling why.
  virtual LibraryHandle LoadLibrary(const std::string& path) = 0;
  // The entry point of that name; null when the library has none.
  virtual void* GetProcAddress(LibraryHandle library, const std::string& name) = 0;
  virtual bool FreeLibrary(LibraryHandle library) = 0;
  // The loader's own words on the last failed load.
  virtual std::string LoaderError() = 0;

  // The names in a folder, without "." and ".."; none when it cannot be read.
  virtual std::vector<std::string> FolderEntries(const std::string& path) = 0;
  // A variable of the process's environment; empty when it has none.
  virtual std::string EnvironmentVariable(const std::string& name) = 0;

  // Windows' registry; a system without one has no keys, and writes nothing. A key is read in
  // the 64-bit view, then in the 32-bit one, where the system keeps 32-bit programs' keys.
  virtual bool ReadRegistryText(RegistryRoot root, const std::string& key, const std::string& name,
                                std::string& text) = 0;
  // Makes the key when it is missing, and sets these values in it.
  virtual bool WriteRegistryValues(RegistryRoot root, const std::string& key,
                                   const std::vector<RegistryValue>& values) = 0;
  // The key and its values; true when it is gone (also when it never was there).
  virtual bool DeleteRegistryKey(RegistryRoot root, const std::string& key) = 0;
  // The names of a key's subkeys; none where the system has no registry or the key is not there.
  virtual std::vector<std::string> RegistrySubkeys(RegistryRoot root, const std::string& key) = 0;

  virtual std::uint32_t LastError() = 0;
  virtual void SetLastError(std::uint32_t code) = 0;
};

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(Env& env, const std::string& path, std::string& contents);

}  // namespace os
