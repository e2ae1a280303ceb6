// A stand-in for the unzip library that extracts nothing: it answers FAKE_VERSION, keeps a
// copy of the block it receives, reports one entry through the callback and returns 12.
#include <cstring>

#include "FakeUnzLib.h"

namespace {

// Being static, the record starts out zeroed when the library is loaded and lasts until it is
// unloaded, so calls counts the exec calls since that load.
RecordedCall recorded;

// Cuts the text to size - 1 bytes and fills the rest with zeros, so the copy is always terminated.
// Null and empty text both give "", which is why the record has separate flags for pointers that
// were given.
[[maybe_unused]] void Copy(char* into, std::size_t size, const char* text) {
  std::memset(into, 0, size);
  if (text != nullptr) std::strncpy(into, text, size - 1);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const RecordedCall* UNZ_CALLCONV Recorded() {
  return &recorded;
}

#ifndef FAKE_NO_VERSION
__attribute__((visibility("default"))) std::int32_t UNZ_CALLCONV GetUnzLibVersion() {
  return FAKE_VERSION;
}
#endif

#ifndef FAKE_NO_EXEC
__attribute__((visibility("default"))) std::int32_t UNZ_CALLCONV UnzLibExec(void* block) {
  ++recorded.calls;
  // Both layouts begin with this header, so it can be read before the layout is known.
  const auto& header = *static_cast<const UnzipParamHeader*>(block);
  recorded.header = header;
  // The component has to draw the same line: at 151 the block is read as legacy, at 152 as
  // current.
  recorded.legacy = FAKE_VERSION < 152;
  recorded.reservedZero =
      header.Reserved20 == 0 && header.Reserved32 == 0 && header.Reserved36 == 0;
  Copy(recorded.archiveName, sizeof recorded.archiveName, header.ArchiveName);
  Copy(recorded.password, sizeof recorded.password, header.PasswordText);
  int count = header.SpecCount;
  // All slots are emptied first, so a shorter list does not show texts of an earlier call.
  for (int i = 0; i < 8; ++i) Copy(recorded.specs[i], sizeof recorded.specs[i], nullptr);
  if (recorded.legacy) {
    const auto& legacy = *static_cast<const LegacyUnzipParamBlock*>(block);
    recorded.checkValue = legacy.CheckValue;
    for (int i = 0; i < count && i < 8; ++i) {
      Copy(recorded.specs[i], sizeof recorded.specs[i], legacy.SpecList[i]);
    }
    recorded.specTailZero = true;
    for (int i = count; i < kLegacySpecSlots; ++i) {
      recorded.specTailZero = recorded.specTailZero && legacy.SpecList[i] == nullptr;
    }
    recorded.rootFolderGiven = false;
    recorded.passwordRequests = 0;
  } else {
    const auto& current = *static_cast<const UnzipParamBlock*>(block);
    recorded.checkValue = current.CheckValue;
    recorded.passwordRequests = current.PasswordRequests;
    recorded.rootFolderGiven = current.RootFolder != nullptr;
    Copy(recorded.rootFolder, sizeof recorded.rootFolder, current.RootFolder);
    recorded.specRecordsGiven = current.SpecRecords != nullptr;
    for (int i = 0; i < count && i < 8; ++i) {
      Copy(recorded.specs[i], sizeof recorded.specs[i], current.SpecRecords[i].Spec);
    }
    bool zero = current.Reserved76 == 0;
    for (std::int32_t word : current.Reserved80) zero = zero && word == 0;
    for (std::int32_t word : current.Reserved112) zero = zero && word == 0;
    recorded.reservedZero = recorded.reservedZero && zero;
  }
  // The record lives on this stack frame, so the callback may use it only until it returns.
  UnzipCallbackRecord record;
  std::memset(&record, 0, sizeof record);
  record.Caller = header.Caller;
  record.ActionCode = kUnzEntryStart;
  std::strcpy(record.TextBuffer, "fake.bmp");
  // A missing callback is recorded as 0, the same value a callback gives when the run may go on.
  recorded.callbackResult = header.CallbackRoutine != nullptr ? header.CallbackRoutine(&record) : 0;
  return 12;
}
#endif
}
