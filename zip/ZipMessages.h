// The archive component's message numbers; their texts are in the string resources.
#pragma once

namespace zip {

inline constexpr int kMsgArchiveMissing = 10102;
inline constexpr int kMsgLibraryFailed = 10501;
inline constexpr int kMsgNoPasswordForUnattended = 10502;
inline constexpr int kMsgLibraryLoaded = 10701;
inline constexpr int kMsgNoExecEntry = 10702;
inline constexpr int kMsgNoVersionEntry = 10703;
inline constexpr int kMsgLibraryNotLoaded = 10704;
inline constexpr int kMsgDirectoryNotReached = 10201;
inline constexpr int kMsgDirectoryReadFailed = 10202;
inline constexpr int kMsgDirectoryMoved = 10203;
inline constexpr int kMsgDataAfterEndRecord = 10204;
inline constexpr int kMsgOutOfMemory = 10103;
inline constexpr int kMsgCopying = 10105;
inline constexpr int kMsgPasswordsDiffer = 10104;
inline constexpr int kMsgNoNewPasswordUnattended = 10150;
inline constexpr int kMsgNoPasswordUnattended = 10151;
inline constexpr int kMsgPasswordOk = 10152;
inline constexpr int kMsgPasswordCancel = 10153;
inline constexpr int kMsgPasswordCaption = 10154;
inline constexpr int kMsgPasswordPrompt = 10155;
inline constexpr int kMsgPasswordConfirm = 10156;
inline constexpr int kMsgPasswordCancelAll = 10157;
inline constexpr int kMsgPasswordAbort = 10158;
inline constexpr int kMsgPartNotOpened = 11001;
inline constexpr int kMsgArchiveNotOpened = 11002;
inline constexpr int kMsgNotADrive = 11003;
inline constexpr int kMsgDriveMissing = 11004;
inline constexpr int kMsgDiskPromptCancelled = 11007;
inline constexpr int kMsgSearchNotPositioned = 11008;
inline constexpr int kMsgJoinedNotCreated = 11009;
inline constexpr int kMsgSearchNotRead = 11011;
inline constexpr int kMsgLocalHeaderShort = 11012;
inline constexpr int kMsgHeaderShort = 11013;
inline constexpr int kMsgLocalHeaderSignature = 11014;
inline constexpr int kMsgHeaderSignature = 11015;
inline constexpr int kMsgLocalNameShort = 11016;
inline constexpr int kMsgNameShort = 11017;
inline constexpr int kMsgLocalExtraCopy = 11018;
inline constexpr int kMsgCentralExtraCopy = 11019;
inline constexpr int kMsgDescriptorCopy = 11020;
inline constexpr int kMsgDataCopy = 11021;
inline constexpr int kMsgCommentShort = 11022;
inline constexpr int kMsgArchiveCommentCopy = 11023;
inline constexpr int kMsgJoinFailed = 11024;
inline constexpr int kMsgDiskPromptUnattended = 11025;
inline constexpr int kMsgEntryNotInDirectory = 11026;
inline constexpr int kMsgNoTempName = 11027;
inline constexpr int kMsgLocalHeaderWrite = 11028;
inline constexpr int kMsgCentralHeaderWrite = 11029;
inline constexpr int kMsgEndRecordWrite = 11030;
inline constexpr int kMsgNoSpanMarker = 11031;
inline constexpr int kMsgInsertLastDisk = 11033;
inline constexpr int kMsgInsertDiskOf = 11034;
inline constexpr int kMsgInDrive = 11035;
inline constexpr int kMsgNoEndRecord = 11036;
inline constexpr int kMsgFirstDiskOfSet = 11037;
inline constexpr int kMsgLaterDiskOfSet = 11038;
inline constexpr int kMsgSetWithoutLabel = 11045;
// More central headers follow the ones the end record counts: entries would be left out.
inline constexpr int kMsgMoreEntriesThanCounted = 11046;

}  // namespace zip
