// The unzip library's call interface: its two entry points and the parameter blocks the
// component hands to "UnzLibExec". Shared with the library: the field order and widths are
// part of its interface. Pointer fields are native pointers, so the offsets below hold exactly
// in a 32-bit build; a 64-bit build keeps the fields in the same order with native alignment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/UnzCallback.h"

extern "C" {

// Offsets 0 to 71 of both layouts.
struct UnzipParamHeader {
  void* WindowHandle;                    // 0: none when unattended
  void* Caller;                          // 4: handed back in every callback record
  std::int32_t CallerVersion;            // 8
  UnzipCallbackRoutine CallbackRoutine;  // 12
  std::int32_t TraceFlag;                // 16: flags are -1 for true, 0 for false
  std::int32_t Reserved20;               // 20
  char* PasswordText;                    // 24
  std::int32_t TestFlag;                 // 28
  std::int32_t Reserved32;               // 32
  std::int32_t Reserved36;               // 36
  std::int32_t Reserved40;               // 40
  std::int32_t VerboseFlag;              // 44
  std::int32_t UpdateFlag;               // 48
  std::int32_t FreshenFlag;              // 52
  std::int32_t DirNamesFlag;             // 56
  std::int32_t OverwriteFlag;            // 60
  std::int32_t SpecCount;                // 64
  char* ArchiveName;                     // 68
};

// One file specification: a name or wildcard pattern.
struct FileSpecRecord {
  char* Spec;                  // 0
  std::uint8_t Reserved4[68];  // 4
};

// The block of libraries of version 152 and above.
struct UnzipParamBlock {
  UnzipParamHeader Header;        // 0
  FileSpecRecord* SpecRecords;    // 72: SpecCount records, none when SpecCount is 0
  std::int32_t Reserved76;        // 76
  std::int32_t Reserved80[6];     // 80: extraction into memory, never used
  std::int32_t PasswordRequests;  // 104
  char* RootFolder;               // 108: 261 bytes, the folder to extract into
  std::int32_t Reserved112[8];    // 112
  std::int32_t CheckValue;        // 144: 7
};

inline constexpr std::int32_t kLegacySpecSlots = 4097;

// The block of libraries below version 152.
struct LegacyUnzipParamBlock {
  UnzipParamHeader Header;           // 0
  std::int32_t CheckValue;           // 72: 7
  char* SpecList[kLegacySpecSlots];  // 76
};

inline constexpr std::int32_t kUnzCheckValue = 7;
inline constexpr std::int32_t kUnzTrue = -1;
inline constexpr std::int32_t kUnzFalse = 0;
inline constexpr std::size_t kUnzRootFolderSize = 261;

// "UnzLibExec": extracts as the block says; the count of files extracted (or tested).
typedef std::int32_t(UNZ_CALLCONV* UnzLibExecRoutine)(void* block);
// "GetUnzLibVersion": the library's version, compared with 152 and 160.
typedef std::int32_t(UNZ_CALLCONV* GetUnzLibVersionRoutine)();
}

#if UINTPTR_MAX == 0xFFFFFFFFu
// The documented offsets of the 32-bit interface.
static_assert(offsetof(UnzipParamHeader, Caller) == 4);
static_assert(offsetof(UnzipParamHeader, CallbackRoutine) == 12);
static_assert(offsetof(UnzipParamHeader, PasswordText) == 24);
static_assert(offsetof(UnzipParamHeader, VerboseFlag) == 44);
static_assert(offsetof(UnzipParamHeader, OverwriteFlag) == 60);
static_assert(offsetof(UnzipParamHeader, ArchiveName) == 68);
static_assert(sizeof(UnzipParamHeader) == 72);
static_assert(sizeof(FileSpecRecord) == 72);
static_assert(offsetof(UnzipParamBlock, SpecRecords) == 72);
static_assert(offsetof(UnzipParamBlock, PasswordRequests) == 104);
static_assert(offsetof(UnzipParamBlock, RootFolder) == 108);
static_assert(offsetof(UnzipParamBlock, CheckValue) == 144);
static_assert(sizeof(UnzipParamBlock) == 148);
static_assert(offsetof(LegacyUnzipParamBlock, CheckValue) == 72);
static_assert(offsetof(LegacyUnzipParamBlock, SpecList) == 76);
static_assert(sizeof(LegacyUnzipParamBlock) == 16464);
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// The same fields in the same order with native alignment (unzlib/README.md lists them).
static_assert(offsetof(UnzipParamHeader, Caller) == 8);
static_assert(offsetof(UnzipParamHeader, CallbackRoutine) == 24);
static_assert(offsetof(UnzipParamHeader, PasswordText) == 40);
static_assert(offsetof(UnzipParamHeader, VerboseFlag) == 64);
static_assert(offsetof(UnzipParamHeader, OverwriteFlag) == 80);
static_assert(offsetof(UnzipParamHeader, ArchiveName) == 88);
static_assert(sizeof(UnzipParamHeader) == 96);
static_assert(sizeof(FileSpecRecord) == 80);
static_assert(offsetof(UnzipParamBlock, SpecRecords) == 96);
static_assert(offsetof(UnzipParamBlock, PasswordRequests) == 132);
static_assert(offsetof(UnzipParamBlock, RootFolder) == 136);
static_assert(offsetof(UnzipParamBlock, CheckValue) == 176);
static_assert(sizeof(UnzipParamBlock) == 184);
static_assert(offsetof(LegacyUnzipParamBlock, CheckValue) == 96);
static_assert(offsetof(LegacyUnzipParamBlock, SpecList) == 104);
static_assert(sizeof(LegacyUnzipParamBlock) == 104 + 8 * 4097);
#endif
