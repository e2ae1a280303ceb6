// What the library tells the component beside its texts, and the versions both sides speak:
// the skip codes (a skip report's SizeValue, and its AuxValue), the message codes (a message's
// AuxValue). unzlib/README.md says what each means.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace unzlib {

enum SkipCode : std::int32_t {
  kSkipUnsafeName = 1,
  kSkipExists = 2,
  kSkipNotNewer = 3,
  kSkipNotThere = 4,
  kSkipPassword = 5,
  kSkipCancelled = 6,
  kSkipDamaged = 7,
  kSkipCrc = 8,
  kSkipLink = 9,
  kSkipUnsupported = 10,
  kSkipNotWritten = 11,
  kSkipNoMemory = 12,
};

// The component hands a skip on as its skip type (UnZipSkipTypes), which counts from 0 where
// the library's codes count from 1.
inline constexpr std::uint8_t SkipTypeOf(std::int32_t sizeValue) {
  return static_cast<std::uint8_t>((sizeValue & 0xFF) - 1);
}
inline constexpr SkipCode SkipCodeOf(std::uint8_t skipType) {
  return static_cast<SkipCode>(static_cast<std::int32_t>(skipType) + 1);
}

enum MessageCode : std::int32_t {
  kNote = 0,
  // The run's own failures, kArchiveNotOpened to kInternalFailure: the archive cannot be
  // opened or read, the target folder cannot be opened, a block of another kind, an internal
  // failure.
  kArchiveNotOpened = 20,
  kNotAnArchive = 21,
  kTargetNotOpened = 22,
  kWrongBlock = 23,
  kInternalFailure = 24,
};

// The library's version, and the caller's.
inline constexpr std::int32_t kVersion = 160;
// Libraries from this version on take the parameter block of today's layout.
inline constexpr std::int32_t kFirstCurrentLayout = 152;
// Libraries from this version on take the count of password requests in the block and ask for
// no password themselves.
inline constexpr std::int32_t kFirstWithRequests = 160;

// The name under which the library writes a file before it takes its own name (where the
// system has no files without a name): whoever finds one that no run holds may delete it.
inline std::string PendingFileName(std::uint32_t number) {
  return ".unzlib-" + std::to_string(number) + ".part";
}
inline bool IsPendingFileName(const std::string& name) {
  const std::string front = ".unzlib-";
  const std::string back = ".part";
  if (name.size() <= front.size() + back.size() || name.compare(0, front.size(), front) != 0 ||
      name.compare(name.size() - back.size(), back.size(), back) != 0) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(front.size()),
                     name.end() - static_cast<std::ptrdiff_t>(back.size()),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace unzlib
