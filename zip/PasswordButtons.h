// The buttons a password window may offer, and the modal result of its cancel-all button.
#pragma once

#include <cstdint>

namespace zip {

// Button mask bits; OK is always there.
inline constexpr std::uint8_t kPasswordOk = 1;
inline constexpr std::uint8_t kPasswordCancel = 2;
inline constexpr std::uint8_t kPasswordCancelAll = 4;
inline constexpr std::uint8_t kPasswordAbort = 8;
// The modal result of the cancel-all button.
inline constexpr int kModalCancelAll = 9;

}  // namespace zip
