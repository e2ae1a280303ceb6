// The library's skip codes (SizeValue of a skip report, and its AuxValue) and message codes
// (AuxValue of a message); unzlib/README.md says what each means.
#pragma once

#include <cstdint>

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
};

enum MessageCode : std::int32_t {
  kNote = 0,
  kArchiveNotOpened = 20,
  kNotAnArchive = 21,
  kTargetNotOpened = 22,
  kWrongBlock = 23,
  kInternalFailure = 24,
};

inline constexpr std::int32_t kVersion = 160;

}  // namespace unzlib
