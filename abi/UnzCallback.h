// The record the unzip library hands to the component's callback, and the callback itself.
// Shared with the library: the field order and widths are part of its interface.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(_M_IX86)
#define UNZ_CALLCONV __stdcall
#else
#define UNZ_CALLCONV
#endif

extern "C" {

struct UnzipCallbackRecord {
  std::uint32_t Reserved0;
  void* Caller;  // the component that made the call, as it put itself into the parameter block
  std::uint32_t Reserved8;
  std::int32_t ZipActionWord;
  std::int32_t ActionCode;
  std::int32_t AuxValue;
  std::int32_t SizeValue;
  char TextBuffer[512];  // zero-terminated 8-bit text
};

// What the library reports or asks in ActionCode.
enum UnzipAction : std::int32_t {
  kUnzEntryStart = 1,   // SizeValue: the entry's size; text: its name
  kUnzAdvance = 2,      // SizeValue: bytes since the last report
  kUnzRunEnd = 3,       //
  kUnzMessage = 4,      // AuxValue: a message code; text: the message
  kUnzEntryTotal = 5,   // SizeValue: entries of the run
  kUnzByteTotal = 6,    // SizeValue: bytes of the run
  kUnzNewName = 7,      // out: TextBuffer a new name, AuxValue 1 when given
  kUnzPassword = 8,     // AuxValue bit 0: a new password; out: TextBuffer, AuxValue, SizeValue
  kUnzCrcError = 9,     // AuxValue: CRC found, SizeValue: CRC expected; out: AuxValue
  kUnzOverwrite = 10,   // AuxValue: bit 16 older, low word index; in and out: SizeValue
  kUnzSkipped = 11,     // AuxValue: error code, SizeValue: skip code
  kUnzComment = 12,     // out: TextBuffer, AuxValue, SizeValue
  kUnzMemoryData = 13,  // extraction into memory, never asked for
};

// Answers to kUnzCrcError in AuxValue.
inline constexpr std::int32_t kUnzCrcDiscard = 0;
inline constexpr std::int32_t kUnzCrcKeep = 1;
inline constexpr std::int32_t kUnzCrcNoHandler = 2;

// 0 lets the library go on, -1 asks it to stop.
typedef std::int32_t(UNZ_CALLCONV* UnzipCallbackRoutine)(UnzipCallbackRecord* record);
}

static_assert(offsetof(UnzipCallbackRecord, Caller) > offsetof(UnzipCallbackRecord, Reserved0));
static_assert(offsetof(UnzipCallbackRecord, Reserved8) > offsetof(UnzipCallbackRecord, Caller));
static_assert(offsetof(UnzipCallbackRecord, ZipActionWord) >
              offsetof(UnzipCallbackRecord, Reserved8));
static_assert(offsetof(UnzipCallbackRecord, ActionCode) ==
              offsetof(UnzipCallbackRecord, ZipActionWord) + 4);
static_assert(offsetof(UnzipCallbackRecord, AuxValue) ==
              offsetof(UnzipCallbackRecord, ActionCode) + 4);
static_assert(offsetof(UnzipCallbackRecord, SizeValue) ==
              offsetof(UnzipCallbackRecord, AuxValue) + 4);
static_assert(offsetof(UnzipCallbackRecord, TextBuffer) ==
              offsetof(UnzipCallbackRecord, SizeValue) + 4);
#if UINTPTR_MAX == 0xFFFFFFFFu
// The documented offsets of the 32-bit interface.
static_assert(offsetof(UnzipCallbackRecord, Caller) == 4);
static_assert(offsetof(UnzipCallbackRecord, ZipActionWord) == 12);
static_assert(offsetof(UnzipCallbackRecord, ActionCode) == 16);
static_assert(offsetof(UnzipCallbackRecord, AuxValue) == 20);
static_assert(offsetof(UnzipCallbackRecord, SizeValue) == 24);
static_assert(offsetof(UnzipCallbackRecord, TextBuffer) == 28);
static_assert(sizeof(UnzipCallbackRecord) == 540);
#endif
