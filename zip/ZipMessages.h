// The archive component's message numbers. The program ships no text for any of them.
#pragma once

namespace zip {

inline constexpr int kMsgArchiveMissing = 10102;
inline constexpr int kMsgOutOfMemory = 10103;
inline constexpr int kMsgPartNotOpened = 11001;
inline constexpr int kMsgNotADrive = 11003;
inline constexpr int kMsgDriveMissing = 11004;
inline constexpr int kMsgDiskPromptCancelled = 11007;
inline constexpr int kMsgDiskPromptUnattended = 11025;
inline constexpr int kMsgInsertLastDisk = 11033;
inline constexpr int kMsgInsertDiskOf = 11034;
inline constexpr int kMsgInDrive = 11035;

}  // namespace zip
