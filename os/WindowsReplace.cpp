#include "os/WindowsReplace.h"

namespace os::windows {
namespace {

// What of the old file's attributes the new content takes over.
constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                        FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool SystemReplace(const std::wstring& replaced, const std::wstring& replacement,
                   const std::wstring& backup) {
  return ::ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
}

bool PutInPlace(const std::wstring& target, const std::wstring& copy, const std::wstring& backup,
                DWORD attributes, const Replacer& replace, DWORD* error) {
  bool ok = replace(target, copy, backup);
  DWORD failure = ok ? 0 : ::GetLastError();
  if (!ok && (failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
              failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)) {
    // Half-way: the old content is under the backup name or still in place, the new one only
    // in the copy, which now goes into place itself.
    ok = ::MoveFileExW(copy.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) failure = ::GetLastError();
    if (!ok && !Exists(target) && Exists(backup)) {
      ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
  }
  if (ok) {
    DWORD kept = attributes & kKept;
    ::SetFileAttributesW(target.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(backup.c_str());
    return true;
  }
  // Only a copy whose content is safe elsewhere goes.
  if (Exists(target)) ::DeleteFileW(copy.c_str());
  if (error != nullptr) *error = failure;
  return false;
}

}  // namespace os::windows
