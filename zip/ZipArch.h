// The archive component: reads a zip archive's central directory itself and drives the
// unzip library to extract entries.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "abi/UnzCallback.h"
#include "abi/UnzLib.h"
#include "abi/ZipFormat.h"
#include "os/Env.h"
#include "os/File.h"
#include "os/LargeBlocks.h"
#include "os/TextCut.h"
#include "ui/Component.h"
#include "ui/Cursor.h"
#include "ui/Exception.h"
#include "ui/Graphics.h"
#include "ui/ModalRun.h"
#include "zip/ZipSets.h"

namespace zip {

// The longest Password setting, and the longest answer a password window or the library's
// record takes.
inline constexpr std::size_t kPasswordSettingLimit = 255;
inline constexpr std::size_t kPasswordAnswerLimit = 80;

// The component's fallback text, followed by the message number where a text is missing.
inline constexpr char FALLBACK[] =
    "ZipTxtXX.res is probably not linked to the executable\nMissing String ID is: ";

enum ExtrOptsEnum { ExtrDirNames, ExtrOverWrite, ExtrFreshen, ExtrUpdate, ExtrTest };
using ExtrOpts = TSet<ExtrOptsEnum, std::uint8_t>;

enum AddOptsEnum {
  AddDirNames,
  AddRecurseDirs,
  AddMove,
  AddFreshen,
  AddUpdate,
  AddZipTime,
  AddForceDOS,
  AddHiddenFiles,
  AddArchiveOnly,
  AddResetArchive,
  AddEncrypt,
  AddSeparateDirs,
  AddVolume,
  AddDiskSpan,
  AddDiskSpanErase
};
using AddOpts = TSet<AddOptsEnum, std::uint16_t>;

enum AddStoreSuffixEnum {
  assGIF,
  assPNG,
  assZ,
  assZIP,
  assZOO,
  assARC,
  assLZH,
  assARJ,
  assTAZ,
  assTGZ,
  assLHA,
  assRAR,
  assACE,
  assCAB,
  assGZ,
  assGZIP,
  assJAR,
  assEXE
};
using AddStoreExts = TSet<AddStoreSuffixEnum, std::uint32_t>;

enum SFXOptsEnum {
  SFXAskCmdLine,
  SFXAskFiles,
  SFXAutoRun,
  SFXHideOverWriteBox,
  SFXCheckSize,
  SFXNoSuccessMsg
};
using SFXOpts = TSet<SFXOptsEnum, std::uint8_t>;

enum OvrOpts { OvrConfirm, OvrAlways, OvrNever };
enum CodePageOpts { cpAuto = 0, cpNone = 1, cpOEM = 2 };
enum DeleteOpts { htdFinal = 0, htdAllowUndo = 1 };

enum ProgressType : std::uint8_t { ptEntryStart, ptAdvance, ptRunEnd, ptEntryTotal, ptByteTotal };
// The library's reason for skipping an entry; the component passes it on uninterpreted.
enum class UnZipSkipTypes : std::uint8_t {};
enum TPasswordButton : std::uint8_t { pbOk = 0, pbCancel = 1, pbCancelAll = 2, pbAbort = 3 };
enum TZipDiskStatus { zdsEmpty, zdsHasFiles, zdsPreviousDisk, zdsSameFileName, zdsNotEnoughSpace };
enum TZipDiskAction { zdaOk, zdaErase, zdaReject, zdaCancel };

static_assert(std::endian::native == std::endian::little,
              "archive structures are copied as they stand in the file");

using zipformat::kCentralHeaderSignature;
using zipformat::kEndRecordSignature;
using zipformat::kLocalHeaderSignature;
using zipformat::kSpanMarkerSignature;

#pragma pack(push, 1)
// The end-of-central-directory record without its comment.
struct ZipEndRecord {
  std::uint32_t Signature;
  std::uint16_t ThisDisk;
  std::uint16_t CentralDirDisk;
  std::uint16_t EntriesOnThisDisk;
  std::uint16_t TotalEntries;
  std::uint32_t CentralDirSize;
  std::uint32_t CentralDirOffset;
  std::uint16_t CommentLength;
};

// The 42 bytes of a central-directory header that follow its signature, in their order.
struct ZipDirHeader {
  std::uint16_t VersionMadeBy;
  std::uint16_t VersionNeeded;
  std::uint16_t GeneralFlags;
  std::uint16_t Method;
  std::uint16_t LastModTime;
  std::uint16_t LastModDate;
  std::uint32_t Crc32;
  std::uint32_t PackedSize;
  std::uint32_t UnpackedSize;
  std::uint16_t NameLength;
  std::uint16_t ExtraLength;
  std::uint16_t CommentLength;
  std::uint16_t DiskNumberStart;
  std::uint16_t InternalAttributes;
  std::uint32_t ExternalAttributes;
  std::uint32_t LocalHeaderOffset;
};
#pragma pack(pop)
// The records as the format names their fields.
static_assert(sizeof(ZipEndRecord) == zipformat::kEndRecordSize);
static_assert(offsetof(ZipEndRecord, ThisDisk) == zipformat::kEndThisDiskOfs);
static_assert(offsetof(ZipEndRecord, CentralDirDisk) == zipformat::kEndDirectoryDiskOfs);
static_assert(offsetof(ZipEndRecord, TotalEntries) == zipformat::kEndEntriesOfs);
static_assert(offsetof(ZipEndRecord, CentralDirSize) == zipformat::kEndDirectorySizeOfs);
static_assert(offsetof(ZipEndRecord, CentralDirOffset) == zipformat::kEndDirectoryOffsetOfs);
static_assert(offsetof(ZipEndRecord, CommentLength) == zipformat::kEndCommentLengthOfs);
// The central header without its signature.
static_assert(sizeof(ZipDirHeader) == zipformat::kCentralHeaderSize - 4);
static_assert(offsetof(ZipDirHeader, GeneralFlags) == zipformat::kCentralFlagsOfs - 4);
static_assert(offsetof(ZipDirHeader, Crc32) == zipformat::kCentralCrcOfs - 4);
static_assert(offsetof(ZipDirHeader, PackedSize) == zipformat::kCentralPackedSizeOfs - 4);
static_assert(offsetof(ZipDirHeader, NameLength) == zipformat::kCentralNameLengthOfs - 4);
static_assert(offsetof(ZipDirHeader, LocalHeaderOffset) == zipformat::kCentralLocalHeaderOfs - 4);

// One central-directory entry as the component keeps it. Its texts and its extra field are
// kept by the list that holds it (EntryList), as long as the list keeps its records.
// The small members come first, in the header's last bytes' alignment: a directory of a
// million entries keeps 112 bytes a record, not 128.
struct ZipDirEntry : ZipDirHeader {
  bool IsEncrypted = false;
  // The name is UTF-8 as written: flagged so (bit 11), or from a Unicode Path field.
  bool Utf8Name = false;
  // The figures in full: from the Zip64 extra field where the header's word reads 0xFFFFFFFF
  // (0xFFFF for the disk), the header's own otherwise.
  std::uint32_t FullDiskNumberStart = 0;
  std::string_view Name;
  std::string_view Comment;
  std::uint64_t FullPackedSize = 0;
  std::uint64_t FullUnpackedSize = 0;
  std::uint64_t FullLocalHeaderOffset = 0;
  // A copy of the extra field; none when ExtraLength is 0.
  const std::uint8_t* ExtraField = nullptr;
};
static_assert(sizeof(ZipDirEntry) <= 112, "a record of a large directory stays small");

// The directory's records in one array, in central-directory order, and what they point to in
// a few large blocks: a directory of 65,535 entries costs a handful of allocations, not one or
// three per entry, and its megabytes are filled in huge pages where the system has them.
class EntryList {
  using Records = std::vector<ZipDirEntry, os::LargeAllocator<ZipDirEntry>>;

 public:
  using iterator = Records::iterator;
  using const_iterator = Records::const_iterator;

  EntryList() = default;
  ~EntryList() { clear(); }
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  std::size_t capacity() const { return records_.capacity(); }
  iterator begin() { return records_.begin(); }
  iterator end() { return records_.end(); }
  const_iterator begin() const { return records_.begin(); }
  const_iterator end() const { return records_.end(); }
  ZipDirEntry& operator[](std::size_t i) { return records_[i]; }
  const ZipDirEntry& operator[](std::size_t i) const { return records_[i]; }
  ZipDirEntry& back() { return records_.back(); }
  const ZipDirEntry& back() const { return records_.back(); }

  // Room for this many records, and for this many bytes of their texts and fields.
  void Reserve(std::size_t records, std::size_t bytes);
  void push_back(const ZipDirEntry& entry) { records_.push_back(entry); }
  // The records go, and everything they point to.
  void clear();

  // Room for `size` bytes that stay until clear(); its contents are the caller's to write.
  char* Keep(std::size_t size);
  std::string_view KeepText(std::string_view text);

 private:
  void AddBlock(std::size_t size);

  struct Block {
    char* data;
    std::size_t size;
  };
  Records records_;
  std::vector<Block> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t lastBlock_ = 0;
};

// An entry's figures in full: its header's words, or its Zip64 extra field's figures for the
// words that read the escape.
struct FullFigures {
  std::uint64_t PackedSize = 0;
  std::uint64_t UnpackedSize = 0;
  std::uint64_t LocalHeaderOffset = 0;
  std::uint32_t DiskNumberStart = 0;
  bool HasZip64Field = false;
};
FullFigures ReadFullFigures(std::uint32_t packed, std::uint32_t unpacked, std::uint32_t offset,
                            std::uint16_t disk, const std::uint8_t* extra, std::size_t length);
// Fills the entry's full figures from its header and its Zip64 extra field.
void TakeFullFigures(ZipDirEntry& entry);
// An extra field with its Zip64 field made anew: the uncompressed and packed sizes where
// those words read the escape, and the offset where it does not fit 32 bits. The other fields
// stay as they are, in their order.
std::vector<std::uint8_t> WithZip64Field(const std::uint8_t* extra, std::size_t length,
                                         const FullFigures& figures, bool sizesEscaped,
                                         bool packedEscaped, bool offsetEscaped);

// The directory's figures: from the end record, or from the Zip64 end record where the archive
// has one (its locator right in front of the end record), whose counts and places go past the
// end record's 16 and 32 bits.
struct DirectoryFigures {
  std::uint64_t TotalEntries = 0;
  std::uint64_t CentralDirSize = 0;
  std::uint64_t CentralDirOffset = 0;
  std::uint32_t ThisDisk = 0;
  std::uint32_t CentralDirDisk = 0;
  // Where the records behind the directory begin in the file read: the Zip64 end record, or
  // the end record.
  std::int64_t RecordsStart = 0;
  bool Zip64 = false;
};

// One central-directory entry while a disk set is joined.
struct JoinRecord {
  // As the directory gives it, up to its first zero byte: the whole name, however long, so
  // that the local header's name finds it.
  std::string EntryName;
  std::uint32_t PackedSize = 0;
  std::uint32_t NewOffset = 0;  // its local header in the joined archive
  // The same in full: the packed size through Zip64, the offset past 4 GiB.
  std::uint64_t FullPackedSize = 0;
  std::uint64_t FullNewOffset = 0;
  // Matched in the current pass: a later entry of the same name takes the next record.
  bool Used = false;
};

class TZipArchiver;

using TNotifyEvent = std::function<void(ui::TObject* Sender)>;
using TProgressEvent = std::function<void(ui::TObject* Sender, ProgressType ProgrType,
                                          const std::string& Filename, std::int32_t FileSize)>;
using TMessageEvent =
    std::function<void(ui::TObject* Sender, std::int32_t ErrCode, const std::string& Message)>;
using TSetNewNameEvent =
    std::function<void(ui::TObject* Sender, std::string& OldFileName, bool& IsChanged)>;
using TNewNameEvent =
    std::function<void(ui::TObject* Sender, std::int32_t SeqNo, const ZipDirEntry& ZipEntry)>;
using TCRC32ErrorEvent =
    std::function<void(ui::TObject* Sender, const std::string& ForFile, std::uint32_t FoundCRC,
                       std::uint32_t ExpectedCRC, bool& DoExtract)>;
using TPasswordErrorEvent = std::function<void(
    ui::TObject* Sender, bool IsZipAction, std::string& NewPassword, const std::string& ForFile,
    std::uint32_t& RepeatCount, TPasswordButton& Action)>;
using TExtractOverwriteEvent =
    std::function<void(ui::TObject* Sender, const std::string& ForFile, bool IsOlder,
                       bool& DoOverwrite, std::int32_t DirIndex)>;
using TExtractSkippedEvent = std::function<void(ui::TObject* Sender, const std::string& ForFile,
                                                UnZipSkipTypes SkipType, std::int32_t ExtError)>;
using TCopyZipOverwriteEvent =
    std::function<void(ui::TObject* Sender, const std::string& ForFile, bool& DoOverwrite)>;
using TGetNextDiskEvent =
    std::function<void(ui::TObject* Sender, std::int32_t DiskSeqNo, std::int32_t DiskTotal,
                       const std::string& Drive, bool& AbortAction)>;
using TStatusDiskEvent = std::function<void(ui::TObject* Sender, std::int32_t PreviousDisk,
                                            const std::string& PreviousFile, TZipDiskStatus Status,
                                            TZipDiskAction& Action)>;
using TFileCommentEvent = std::function<void(ui::TObject* Sender, const std::string& ForFile,
                                             std::string& FileComment, bool& IsChanged)>;

// A failure inside the component, raised with its message number and caught at the edge of
// the operation that was started from outside.
class EZipArchiver : public ui::Exception {
 public:
  static EZipArchiver CreateWithDisplay(std::int32_t id, bool display);
  static EZipArchiver CreateWithNumber(std::int32_t id, std::int32_t value);
  static EZipArchiver CreateWithText(std::int32_t id, const std::string& value);

  bool DisplayMessage;
  std::int32_t MessageId;

 private:
  EZipArchiver(const std::string& message, std::int32_t id, bool display)
      : ui::Exception(message), DisplayMessage(display), MessageId(id) {}
};

class TZipArchiver : public ui::TComponent {
 public:
  explicit TZipArchiver(ui::TComponent* owner, os::Env* env = os::Env::Default());
  ~TZipArchiver() override;

  // Settings with rules of their own.
  const std::string& ZipFileName() const { return zipFileName_; }
  // Reads the archive's directory on every assignment.
  void SetZipFileName(const std::string& value);
  const std::string& DLLDirectory() const { return dllDirectory_; }
  void SetDLLDirectory(const std::string& value);
  const std::string& RootDir() const { return rootDir_; }
  void SetRootDir(const std::string& value);
  std::uint32_t PasswordReqCount() const { return passwordReqCount_; }
  void SetPasswordReqCount(std::uint32_t value);
  const std::string& VersionInfo() const { return versionInfo_; }
  void SetVersionInfo(const std::string&) {}
  // The component keeps its own lists and icon and copies what it is given.
  std::vector<std::string>& FSpecArgs() { return fSpecArgs_; }
  void SetFSpecArgs(const std::vector<std::string>& value) { fSpecArgs_ = value; }
  std::vector<std::string>& FSpecArgsExcl() { return fSpecArgsExcl_; }
  void SetFSpecArgsExcl(const std::vector<std::string>& value) { fSpecArgsExcl_ = value; }
  const ui::TBitmap& SFXIcon() const { return sfxIcon_; }
  void SetSFXIcon(const ui::TBitmap& value) { sfxIcon_ = value; }

  // Settings stored as given.
  std::string ExtrBaseDir;
  ExtrOpts ExtrOptions;
  std::string Password;  // at most kPasswordSettingLimit characters
  bool Unattended = false;
  bool Verbose = false;
  bool Trace = false;
  std::string TempDir;
  CodePageOpts CodePage = cpAuto;
  bool UseDirOnlyEntries = false;
  AddOpts AddOptions;
  std::int32_t AddCompLevel = 9;
  AddStoreExts AddStoreSuffixes = AddStoreExts::FromBits(0x1FFFF);
  SFXOpts SFXOptions = {SFXCheckSize};
  std::string SFXPath = "SfxStub.bin";
  OvrOpts SFXOverWriteMode = OvrConfirm;
  std::string SFXCaption = "Self-extracting Archive";
  std::string SFXDefaultDir;
  std::string SFXCommandLine;
  std::string SFXMessage;
  std::int32_t KeepFreeOnDisk1 = 0;
  std::int32_t MaxVolumeSize = 0;
  std::int32_t MinFreeVolumeSize = 65536;
  bool ConfirmErase = true;
  // The one printable character of the filler password that a library older than 160 gets
  // in the unattended case, so that it never asks.
  char FillerPasswordChar = '*';
  DeleteOpts HowToDelete = htdAllowUndo;

  // Events; an unassigned one is not called.
  TNotifyEvent OnDirUpdate;
  TProgressEvent OnProgress;
  TMessageEvent OnMessage;
  TSetNewNameEvent OnSetNewName;
  TNewNameEvent OnNewName;
  TCRC32ErrorEvent OnCRC32Error;
  TPasswordErrorEvent OnPasswordError;
  TExtractOverwriteEvent OnExtractOverwrite;
  TExtractSkippedEvent OnExtractSkipped;
  TCopyZipOverwriteEvent OnCopyZipOverwrite;
  TGetNextDiskEvent OnGetNextDisk;
  TStatusDiskEvent OnStatusDisk;
  TFileCommentEvent OnFileComment;

  // Run-time state.
  ui::TWindowHandle OwnerWindow = nullptr;
  std::int32_t LastErrorCode = 0;
  std::int32_t FullErrorCode = 0;
  std::string LastMessage;
  EntryList Entries;
  std::int32_t DirOnlyCount = 0;
  std::string ArchiveComment;
  // Positions and sizes in the archive file, which may hold up to 4 GiB without Zip64.
  std::int64_t ArchiveStart = 0;
  std::int64_t CentralDirStart = 0;
  std::int64_t EndRecordOffset = 0;
  std::int64_t ArchiveSize = 0;
  std::int64_t RealFileSize = 0;
  std::int32_t EntryHost = 0;
  std::int32_t EntryVersion = 0;
  bool IsSpanned = false;
  std::int32_t LastDiskNumber = 0;
  std::int32_t DiskNumber = 0;
  std::string ReadFileName;
  // The disk file being read, and the archive being written; each closes with its owner.
  os::File InHandle;
  os::File OutHandle;
  std::string DriveRoot;
  std::string VolumeName;
  std::int64_t DiskSize = 0;
  std::int64_t DiskFree = 0;
  bool ForceDiskPrompt = false;
  bool Busy = false;
  bool CancelRequested = false;
  std::int32_t SuccessCount = 0;
  bool StorePromptedPassword = false;
  std::int32_t PasswordDialogResult = 0;
  std::int32_t CursorDepth = 0;
  // The unzip library while it is loaded, and the block of the call that is running.
  os::LibraryHandle DllHandle = nullptr;
  UnzLibExecRoutine UnzExec = nullptr;
  GetUnzLibVersionRoutine UnzVersion = nullptr;
  void* ParamBlock = nullptr;
  // The loader's words on the last library that could not be loaded.
  std::string LoaderError;

  // A failure inside the library's callback, kept until the library has returned.
  std::exception_ptr CallbackError;
  ui::TCursor SavedCursor = ui::crDefault;

  // 0 when ZipFileName is empty.
  std::int32_t EntryCount() const;
  void ClearEntries();

  // Reporting: message box unless Unattended, LastErrorCode and LastMessage, OnMessage.
  std::string LookupMessage(std::int32_t id, const std::string& defaultText) const;
  void ReportMessage(std::int32_t id, const std::string& extra);
  void ReportException(const EZipArchiver& error);

  void BeginBusyCursor();
  void EndBusyCursor();

  // Drives and disk sets.
  bool CheckDrive();
  // Which figures QueryDiskSpace refreshes.
  static constexpr int kDiskFree = 1;
  static constexpr int kDiskSize = 2;
  void QueryDiskSpace(int which);
  std::uint32_t PromptForDisk();
  bool MatchDiskName(std::uint32_t driveType);
  os::FileHandle OpenDisk(std::int32_t n);

  // The password window, where the program has one: its modal result, the answer typed.
  using PasswordWindowRoutine = int (*)(TZipArchiver& owner, const std::string& caption,
                                        const std::string& prompt, std::uint8_t buttons,
                                        std::string& answer);
  static PasswordWindowRoutine PasswordWindow;

  // One password window: its button, and the answer typed (empty unless OK).
  TPasswordButton ShowPasswordDialog(const std::string& caption, const std::string& prompt,
                                     std::uint8_t buttons, std::string& answer);
  // A new password asked twice; empty unless both answers are the same.
  std::string AskNewPassword();
  std::string AskPassword();

  // Reads the archive's central directory into Entries; reports every failure itself.
  void ReadArchiveDirectory();
  // Opens ReadFileName into InHandle and finds the end record. Raises why there is none, or
  // with raiseErrors false answers false.
  bool LocateEndRecord(ZipEndRecord& record, bool raiseErrors);
  // The directory's figures for the end record LocateEndRecord found, from InHandle.
  DirectoryFigures ReadDirectoryFigures(const ZipEndRecord& record);
  // From the OEM code page when the entry's host and version or CodePage ask for it.
  std::string ConvertEntryText(const std::string& text, bool toOem) const;
  // Whether the entry just read has its texts in the OEM code page.
  bool ConvertsEntryText() const;
  // Whether an entry of that host and version has its texts converted from the OEM code page
  // under the CodePage setting; the others keep their bytes as written.
  static bool ConvertsTextOf(std::int32_t host, std::int32_t version, CodePageOpts codePage);

  // Joining a disk set into one archive in the temporary folder. Target comes back as the
  // joined archive's path, or empty after a failure; 0 on success, -7 after a failure of the
  // component, -8 when memory ran out, -9 after any other failure. Reports every failure.
  std::int32_t JoinDiskSet(const std::string& ArchiveName, std::string& Target);
  // A fresh name in TempDir (or the system's temporary folder): the first three characters of
  // Prefix ("zip"), a hexadecimal number and Extension (".zip"). The file is created, owner
  // only, so that the name stays ours; into made it is handed over open, else it is closed.
  // Empty when no name could be made.
  std::string MakeTempArchiveName(const std::string& Prefix, const std::string& Extension,
                                  os::File* made = nullptr);

  os::Env& Env() const { return *env_; }

  // The component behind a reference the library handed back: only a component whose
  // extract run is calling the library now; null for any other reference.
  static TZipArchiver* CallingComponent(const void* reference);

  // The unzip library: loading, unloading, its version, and one extract run with the current
  // settings. None of them raises; each reports its failures.
  void LoadUnzipLibrary();
  void UnloadUnzipLibrary();
  std::int32_t UnzipLibraryVersion();
  void RunExtract();
  // Fills the common part of the block ParamBlock refers to, for a library of that version.
  void FillParamBlock(const std::string& archivePath, std::int32_t version);

 private:
  // The search for the end record, and why it found none.
  enum class EndRecordMiss { NotOpened, NotPositioned, NotRead, NotFound };
  struct EndRecordSearch {
    std::optional<ZipEndRecord> record;
    EndRecordMiss miss = EndRecordMiss::NotFound;
    bool spanSignature = false;  // the file begins as the first disk of a set
    int labelNumber = 0;         // the disk number in the volume's label, 0 without one
  };
  // Opens ReadFileName into InHandle and looks for the end record; raises nothing.
  EndRecordSearch FindEndRecord();
  // The search in the window at the file's end, for a record followed by a comment or junk.
  void SearchEndRecord(EndRecordSearch& search);
  // Raises why the search found no end record: a file that cannot be opened or read, a disk
  // of a set, or no archive.
  [[noreturn]] static void RaiseEndRecordMiss(const EndRecordSearch& search);
  // The disk and place where the directory starts, checked and sought in InHandle.
  std::int64_t SeekDirectory(const DirectoryFigures& figures);
  void ReadCentralHeaders(const DirectoryFigures& figures);
  // An entry's name (with '/' turned into '\\') or comment as read into Entries' store,
  // converted as ConvertEntryText would.
  std::string_view KeptEntryText(char* text, std::size_t length, bool name = true);
  // The entry being read has its texts in UTF-8, as its flags say.
  bool entryUtf8_ = false;
  // The entry's name from its stored bytes, or from its Unicode Path field when that is the
  // stored name's.
  void TakeName(ZipDirEntry& entry, char* stored);
  // The extract run's call: the parameter block of the library's layout, the call, and the
  // block's texts freed.
  struct CallBlocks;
  void CallLibrary(const std::string& archive);
  void PrepareBlocks(CallBlocks& blocks, const std::string& archive, std::int32_t version);

  os::Env* env_;
  std::string zipFileName_;
  std::string dllDirectory_;
  std::string rootDir_;
  std::uint32_t passwordReqCount_ = 1;
  std::string versionInfo_ = "1.60 N";
  std::vector<std::string> fSpecArgs_;
  // The texts of the running call's parameter block.
  std::vector<std::unique_ptr<char[]>> blockTexts_;
  char* BlockText(const std::string& text, std::size_t size = 0);
  std::vector<std::string> fSpecArgsExcl_;
  ui::TBitmap sfxIcon_;
};

// While it lives, the library's callback answers this component: the one whose extract run
// is calling the library.
class LibraryCallScope {
 public:
  explicit LibraryCallScope(TZipArchiver& z);
  ~LibraryCallScope();
  LibraryCallScope(const LibraryCallScope&) = delete;
  LibraryCallScope& operator=(const LibraryCallScope&) = delete;

 private:
  TZipArchiver& z_;
};

// The busy cursor for as long as an operation runs, ended on every path out of it.
class BusyCursorScope {
 public:
  explicit BusyCursorScope(TZipArchiver& z) : z_(z) { z_.BeginBusyCursor(); }
  ~BusyCursorScope() { z_.EndBusyCursor(); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;

 private:
  TZipArchiver& z_;
};

// What the library calls while it extracts. Nothing escapes it: a failure inside is kept by
// the component for the extract run, and the library is asked to stop.
std::int32_t UNZ_CALLCONV UnzipCallback(UnzipCallbackRecord* record) noexcept;

// Helpers without component state.
std::string WithTrailingBackslash(const std::string& path);
std::string ToBackslashes(const std::string& text);
// n characters from the buffer; the copy ends early at a zero byte, the rest is zeros.
std::string TextFromBuffer(const std::uint8_t* buffer, std::int32_t n);

// At most maxBytes bytes of the text, cut where a character begins, so that no UTF-8
// character is split.
using os::CutOnCharacter;

// The three-digit number of disk n of a set: 001 for disk 0, 000 for disk 999.
std::string DiskNumberText(std::int32_t n);

}  // namespace zip
