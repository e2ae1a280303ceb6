// One extract run: the checks, the join of a disk set, the parameter block of the layout the
// library's version asks for, the call, and the clean-up on every path.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "abi/UnzCodes.h"
#include "os/PathTests.h"
#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace zip {
namespace {

using unzlib::kFirstCurrentLayout;
using unzlib::kFirstWithRequests;
constexpr std::size_t kFillerLength = 80;

std::int32_t Flag(bool value) {
  return value ? kUnzTrue : kUnzFalse;
}

// Runs its action on every path out of a scope.
class AtExit {
 public:
  explicit AtExit(std::function<void()> action) : action_(std::move(action)) {}
  ~AtExit() { action_(); }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

 private:
  std::function<void()> action_;
};

}  // namespace

// The blocks of one call and what they point to, freed together when the call is over.
struct TZipArchiver::CallBlocks {
  std::unique_ptr<LegacyUnzipParamBlock> legacy;
  std::unique_ptr<UnzipParamBlock> current;
  std::unique_ptr<FileSpecRecord[]> records;
};

char* TZipArchiver::BlockText(const std::string& text, std::size_t size) {
  std::size_t room = std::max(size, text.size() + 1);
  auto buffer = std::make_unique<char[]>(room);
  std::memset(buffer.get(), 0, room);
  std::memcpy(buffer.get(), text.data(), std::min(text.size(), room - 1));
  blockTexts_.push_back(std::move(buffer));
  return blockTexts_.back().get();
}

void TZipArchiver::FillParamBlock(const std::string& archivePath, std::int32_t version) {
  auto& header = *static_cast<UnzipParamHeader*>(ParamBlock);
  header.CallerVersion = unzlib::kVersion;
  header.Caller = this;
  header.CallbackRoutine = &UnzipCallback;
  header.TraceFlag = Flag(Trace);
  header.VerboseFlag = Flag(Verbose || Trace);
  header.WindowHandle = Unattended ? nullptr : OwnerWindow;
  header.Reserved40 = -1;
  header.Reserved32 = 0;
  header.Reserved36 = 0;
  header.DirNamesFlag = Flag(ExtrOptions.Contains(ExtrDirNames));
  header.OverwriteFlag = Flag(ExtrOptions.Contains(ExtrOverWrite));
  header.UpdateFlag = Flag(ExtrOptions.Contains(ExtrUpdate));
  header.FreshenFlag = Flag(ExtrOptions.Contains(ExtrFreshen) && !ExtrOptions.Contains(ExtrUpdate));
  header.TestFlag = Flag(ExtrOptions.Contains(ExtrTest));
  header.ArchiveName = BlockText(archivePath);
  if (version >= kFirstWithRequests) {
    static_cast<UnzipParamBlock*>(ParamBlock)->PasswordRequests =
        static_cast<std::int32_t>(PasswordReqCount());
  }
  // An older library would ask for a password itself; it gets one that opens nothing.
  bool filler = version < kFirstWithRequests && Unattended && AddOptions.Contains(AddEncrypt) &&
                Password.empty();
  header.PasswordText = filler ? BlockText(std::string(kFillerLength, FillerPasswordChar))
                               : BlockText(CutOnCharacter(Password, kPasswordSettingLimit));
}

void TZipArchiver::RunExtract() {
  SuccessCount = 0;
  const std::uint32_t savedRequests = passwordReqCount_;
  if (!os::IsExistingFile(*env_, ZipFileName())) {
    ReportMessage(kMsgArchiveMissing, "");
    return;
  }
  if (Busy) return;
  const bool unattendedCase = Unattended && Password.empty() && !OnPasswordError;
  if (unattendedCase) {
    passwordReqCount_ = 0;
    ReportMessage(kMsgNoPasswordForUnattended, "");
  }
  Busy = true;
  CancelRequested = false;
  bool loadedHere = false;
  // On every path out, the component is as it was before the run.
  AtExit cleanUp([&] {
    if (unattendedCase) passwordReqCount_ = savedRequests;
    if (loadedHere) UnloadUnzipLibrary();
    CancelRequested = false;
    CallbackError = nullptr;
    Busy = false;
  });
  if (DllHandle == nullptr) {
    LoadUnzipLibrary();
    loadedHere = true;
  }
  if (DllHandle == nullptr) return;

  std::string archive = ZipFileName();
  bool joined = false;
  if (LastDiskNumber != 0) {
    archive = WithTrailingBackslash(TempDir.empty() ? env_->TempFolder() : TempDir);
    if (JoinDiskSet(ZipFileName(), archive) != 0) return;
    joined = true;
  }
  CallLibrary(archive);
  // No copy of the archive is ever left in the temporary folder, also after a failed call.
  if (joined) env_->DeleteFile(archive);
}

void TZipArchiver::CallLibrary(const std::string& archive) {
  const std::int32_t version = UnzipLibraryVersion();
  CallBlocks blocks;
  try {
    PrepareBlocks(blocks, archive, version);
    // A library without the entry point is never called.
    if (UnzExec == nullptr) throw EZipArchiver::CreateWithDisplay(kMsgLibraryFailed, true);
    {
      LibraryCallScope calling(*this);
      SuccessCount = UnzExec(ParamBlock);
    }
    if (CallbackError) {
      CallbackError = nullptr;
      ReportMessage(kMsgLibraryFailed, "");
    }
  } catch (...) {
    ReportMessage(kMsgLibraryFailed, "");
  }
  FSpecArgs().clear();
  blockTexts_.clear();
  ParamBlock = nullptr;
}

void TZipArchiver::PrepareBlocks(CallBlocks& blocks, const std::string& archive,
                                 std::int32_t version) {
  std::int32_t count = static_cast<std::int32_t>(FSpecArgs().size());
  if (version < kFirstCurrentLayout) {
    blocks.legacy = std::make_unique<LegacyUnzipParamBlock>();
    ParamBlock = blocks.legacy.get();
    FillParamBlock(archive, version);
    // The legacy block holds no more specifications than its slots.
    count = std::min(count, kLegacySpecSlots);
    for (std::int32_t i = 0; i < count; ++i) {
      blocks.legacy->SpecList[i] = BlockText(FSpecArgs()[static_cast<std::size_t>(i)]);
    }
    blocks.legacy->Header.SpecCount = count;
    blocks.legacy->CheckValue = kUnzCheckValue;
    return;
  }
  blocks.current = std::make_unique<UnzipParamBlock>();
  ParamBlock = blocks.current.get();
  FillParamBlock(archive, version);
  std::string root = os::IsExistingFolder(*env_, ExtrBaseDir) ? ExtrBaseDir : env_->CurrentFolder();
  // The whole path, however long: a cut one could name a folder above the target.
  blocks.current->RootFolder = BlockText(root, kUnzRootFolderSize);
  if (count > 0) {
    blocks.records = std::make_unique<FileSpecRecord[]>(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      blocks.records[i].Spec = BlockText(FSpecArgs()[static_cast<std::size_t>(i)]);
    }
  }
  blocks.current->SpecRecords = blocks.records.get();
  blocks.current->Header.SpecCount = count;
  blocks.current->CheckValue = kUnzCheckValue;
}

}  // namespace zip
