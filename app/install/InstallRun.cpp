// The install run behind "Install", as a transaction. Everything that can be checked is checked
// before anything changes: the archive, the library, the room on the disk, the password. The
// install record then states what the run is about to do, on the disk before Aircraft.cfg
// changes; an update sets aside the files it replaces; the keys, the texture folder and the
// files follow, and the record is completed last. A run that did not complete is taken back
// from that record, or kept as far as it got.
#include <algorithm>
#include <string>

#include "abi/UnzCodes.h"
#include "app/cfg/IniFile.h"
#include "app/cfg/IniText.h"
#include "app/cfg/SlotChoice.h"
#include "app/cfg/VariationEntries.h"
#include "app/find/DataFolder.h"
#include "app/install/ExtractionWatch.h"
#include "app/install/FinishReport.h"
#include "app/install/InstallPlan.h"
#include "app/install/MainForm.h"
#include "app/install/PasswordQuestions.h"
#include "app/record/AppList.h"
#include "app/record/ArchiveFiles.h"
#include "app/record/InstallRecord.h"
#include "app/record/RemoverCopy.h"
#include "app/record/TextureFolder.h"
#include "app/remove/InstallUndo.h"
#include "app/resources/InstallTexts.h"
#include "app/resources/Listing.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "os/ProgramFolder.h"
#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

constexpr int kFolderStep = 3;
constexpr int kDone = 100;

// The window's last button usable, however the extraction ended. With Install done, nothing is
// left to cancel: the button closes the window, and says so.
class ClosingStep {
 public:
  explicit ClosingStep(TForm1& form) : form_(form) {}
  // The gauge stays as the report left it: full for a run that ended, empty when taken back.
  ~ClosingStep() {
    form_.Button2->SetCaption("Close");
    form_.Button2->SetEnabled(true);
  }
  ClosingStep(const ClosingStep&) = delete;
  ClosingStep& operator=(const ClosingStep&) = delete;

 private:
  TForm1& form_;
};

// The component's reports of one step kept out of its boxes: the installer says the problem
// once, in a box of its own.
class QuietComponent {
 public:
  explicit QuietComponent(zip::TZipArchiver& archiver)
      : archiver_(archiver), unattended_(archiver.Unattended) {
    archiver_.Unattended = true;
  }
  ~QuietComponent() { archiver_.Unattended = unattended_; }
  QuietComponent(const QuietComponent&) = delete;
  QuietComponent& operator=(const QuietComponent&) = delete;

 private:
  zip::TZipArchiver& archiver_;
  bool unattended_;
};

// Why Aircraft.cfg could not be written, and what to do.
std::string CfgWriteAdvice(std::uint32_t error) {
  constexpr std::uint32_t kSharingViolation = 32;
  if (error == os::kErrorDiskFull) {
    return "The disk is full: make room on it, then press Install again. Nothing was changed.";
  }
  if (error == os::kErrorAccessDenied || error == kSharingViolation) {
    return "The system refused the write: Aircraft.cfg is read-only, or another program holds "
           "it. Close the simulator and any editor that has it open, make it writable (Windows: "
           "its Properties; Linux: chmod u+w Aircraft.cfg), then press Install again. Nothing "
           "was changed.";
  }
  return "The system refused the write (error " + std::to_string(error) +
         "). Nothing was changed; press Install again once the disk takes it.";
}

// The files a take-back question names before it counts the rest.
constexpr std::size_t kNamesShown = 8;

std::string SectionName(int slot) {
  return kVariationSectionPrefix + std::to_string(slot);
}

bool SameName(const RecordedFile& a, const RecordedFile& b) {
  return os::EqualIgnoringAsciiCase(a.name, b.name);
}

// "24 MB", rounded up.
std::string Megabytes(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  return std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

// What the files take on a disk: whole blocks, and a block for each file's own entry.
constexpr std::uint64_t kBlock = 4096;
// Aircraft.cfg, the record and what the file system keeps besides.
constexpr std::uint64_t kMargin = 1 << 20;

std::uint64_t RoomFor(const std::vector<RecordedFile>& files) {
  std::uint64_t room = kMargin;
  for (const RecordedFile& file : files) {
    room += (file.sum.size + kBlock - 1) / kBlock * kBlock + kBlock;
  }
  return room;
}

// Where the record of a copy that this run overwrites starts from: the copy's own record when
// it has one for this section; for an older install's copy, which lines were there before it is
// not known.
InstallRecord StartRecord(os::Env& env, const InstallState& state, const IniKeysWrite& write,
                          const std::string& before, const std::string& texture,
                          std::vector<RecordedFile>& earlierFiles) {
  InstallRecord record;
  record.slot = state.SlotNumber;
  record.texture = texture;
  if (state.OverwriteExisting) {
    bool damaged = false;
    std::optional<InstallRecord> earlier = ReadInstallRecord(env, texture, damaged);
    if (earlier && earlier->slot == state.SlotNumber) {
      record = *earlier;
      record.texture = texture;
      earlierFiles = earlier->files;
    } else {
      record.linesKnown = false;
      record.folderMade = true;
    }
    return record;
  }
  TakeLinesAdded(record, before, write);
  return record;
}

}  // namespace

void TForm1::Button1Click(ui::TObject*) {
  Label2->SetCaption("Installing components...");
  Button1->SetEnabled(false);
  if (!CheckBeforeChange()) {
    Label2->SetCaption(kNotInstalledStatus);
    Button1->SetEnabled(true);
    return;
  }
  InstallPlan plan = PlanInstall();
  if (!BeginInstall(plan)) return;
  if (!WriteVariationKeys(plan)) return;
  if (!MakeTextureFolder(plan)) return;
  ClosingStep closing(*this);
  ExtractionWatch watch(*ZipArchiver1);
  ExtractRepaint();
  ReportRun(plan, watch);
}

bool TForm1::CheckBeforeChange() {
  if (!ReadRepaintArchive() || !BindUnzipLibrary()) return false;
  if (ZipArchiver1->EntryCount() == 0) {
    ui::ShowMessage(kNoFilesMessage);
    return false;
  }
  // The whole repaint has to fit beside what is there: an update sets the files it replaces
  // aside until it is complete.
  std::uint64_t needed = RoomFor(ArchiveFiles(*ZipArchiver1));
  std::uint64_t free = 0;
  std::uint64_t total = 0;
  std::string root = env_->VolumeRootOf(env_->FullPathName("."));
  if (env_->HasDiskFreeSpaceEx() && env_->GetDiskFreeSpaceEx(root, free, total) && free < needed) {
    ui::ShowMessage("The repaint needs " + Megabytes(needed) + " and the disk of " +
                    os::ToNativePath(env_->CurrentFolder()) + " has " + Megabytes(free) +
                    " free: make room on it, then install again. Nothing was changed.");
    return false;
  }
  return CheckPassword();
}

bool TForm1::CheckPassword() {
  // The smallest encrypted entry, tested with the password asked for it: the run after it
  // opens every file with that password, or asks again for a file of another.
  const zip::ZipDirEntry* locked = nullptr;
  for (const zip::ZipDirEntry& entry : ZipArchiver1->Entries) {
    if (entry.IsEncrypted && !WrittenName(entry).empty() &&
        (locked == nullptr || entry.FullPackedSize < locked->FullPackedSize)) {
      locked = &entry;
    }
  }
  if (locked == nullptr) return true;
  ExtractionWatch watch(*ZipArchiver1);
  PasswordQuestions passwords(*ZipArchiver1);
  ZipArchiver1->FSpecArgs().assign(1, std::string(locked->Name));
  ZipArchiver1->ExtrBaseDir = ".";
  ZipArchiver1->ExtrOptions.Include(zip::ExtrTest);
  ZipArchiver1->RunExtract();
  ZipArchiver1->ExtrOptions.Exclude(zip::ExtrTest);
  ZipArchiver1->FSpecArgs().clear();
  if (ZipArchiver1->SuccessCount == 1) {
    if (!passwords.Opened().empty()) ZipArchiver1->Password = passwords.Opened();
    return true;
  }
  int code = watch.Problems().empty() ? 0 : watch.Problems().front().code;
  ui::ShowMessage(passwords.Cancelled() ? std::string(kPasswordCancelledMessage)
                  : code == unzlib::kSkipPassword
                      ? std::string(kPasswordWrongMessage)
                      : "The repaint was not installed: " + SkipReason(code) +
                            ". Nothing was changed.");
  return false;
}

InstallPlan TForm1::PlanInstall() {
  InstallPlan plan;
  TIniFile profile(kAircraftCfg, env_);
  std::string before = profile.Text();
  plan.texture = ChooseTexture(before, State.SlotNumber, State.OverwriteExisting, *env_);
  State.TexturePath = kTexturePathPrefix + plan.texture;
  plan.entries = VariationEntries(plan.texture, Memo1->Text());
  std::vector<IniKeyValue> keys;
  for (const VariationEntry& entry : plan.entries) keys.push_back({entry.key, entry.value});
  plan.write = WriteIniKeys(before, SectionName(State.SlotNumber), keys);
  plan.record = StartRecord(*env_, State, plan.write, before, plan.texture, plan.earlierFiles);
  plan.record.stage = RecordStage::Installing;
  plan.record.files = ArchiveFiles(*ZipArchiver1);
  // The remover's copy, unless the same program stands beside Aircraft.cfg already; an update
  // keeps the note of the copy its install made.
  std::string remover = RemoverCopyName(RemoverFile);
  if (!RemoverFile.empty() && RemoverCopyNeeded(*env_, RemoverFile, remover)) {
    plan.record.remover = remover;
  }
  bool folderThere = os::IsExistingFolder(*env_, State.TexturePath);
  plan.record.folderMade = plan.record.folderMade || !folderThere;
  // The copy before keeps the files the archive does not write again.
  std::erase_if(plan.earlierFiles, [&plan](const RecordedFile& earlier) {
    return std::any_of(plan.record.files.begin(), plan.record.files.end(),
                       [&earlier](const RecordedFile& file) { return SameName(file, earlier); });
  });
  plan.update = State.OverwriteExisting && folderThere;
  if (plan.update) {
    plan.record.aside = AsideFolderPath(plan.texture).substr(2);
    std::string bytes = EncodeIni(plan.write.text, profile.Encoding());
    plan.record.cfgAfter = {bytes.size(), TextCrc(bytes)};
  }
  return plan;
}

bool TForm1::BeginInstall(InstallPlan& plan) {
  std::string aside = ".\\" + plan.record.aside;
  bool asideReady = true;
  if (plan.update) {
    // What the copy was before, beside it: its record and Aircraft.cfg. A folder of that name
    // left by a run cut off before its record said so holds nothing of value.
    std::string cfg;
    std::string record;
    asideReady = (env_->CreateFolder(aside) || os::IsExistingFolder(*env_, aside)) &&
                 (env_->CreateFolder(aside + kAsideFiles) ||
                  os::IsExistingFolder(*env_, aside + kAsideFiles)) &&
                 os::ReadWholeFile(*env_, kAircraftCfg, cfg) &&
                 env_->ReplaceFileContents(aside + kAsideCfg, cfg);
    if (asideReady && os::ReadWholeFile(*env_, InstallRecordPath(plan.texture), record)) {
      asideReady = env_->ReplaceFileContents(aside + kAsideRecord, record);
    }
  }
  if (!asideReady || !WriteInstallRecord(*env_, plan.record)) {
    if (plan.update) UndoInstall(*env_, plan.record);
    ui::ShowMessage(kNoInstallRecordMessage);
    Label2->SetCaption(kNotInstalledStatus);
    Button1->SetEnabled(true);
    return false;
  }
  if (!plan.update) return true;
  // Every file the run replaces goes aside whole, to come back if the update is taken back.
  for (const RecordedFile& file : plan.record.files) {
    std::string path = State.TexturePath + "\\" + file.name;
    if (env_->GetFileAttributes(path) == os::kInvalidAttributes) continue;
    if (!env_->MoveFile(path, aside + kAsideFiles + "\\" + file.name)) {
      OfferTakeBack(plan, file.name + " could not be set aside", "");
      return false;
    }
  }
  return true;
}

bool TForm1::WriteVariationKeys(InstallPlan& plan) {
  try {
    // The section in one replacement: the file holds all of the keys or none.
    TIniFile(kAircraftCfg, env_).WriteText(plan.write.text);
  } catch (const ui::Exception& refused) {
    // Nothing else has changed yet: the record of the intent goes again (an update's files
    // come back), and the refusal is reported with why and what to do; Install can be pressed
    // again.
    std::uint32_t error = env_->LastError();
    try {
      UndoInstall(*env_, plan.record);
    } catch (const ui::Exception&) {
    }
    ui::ShowMessageBox(std::string(refused.what()) + ".\n\n" + CfgWriteAdvice(error), "",
                       ui::BoxButtons::Ok, ui::BoxIcon::Error);
    Label2->SetCaption(kNotInstalledStatus);
    Gauge1->SetProgress(0);
    Button1->SetEnabled(true);
    return false;
  }
  for (const VariationEntry& entry : plan.entries) Gauge1->AddProgress(entry.gaugeStep);
  return true;
}

bool TForm1::MakeTextureFolder(InstallPlan& plan) {
  // The texture folder, also for an installed copy whose folder has gone: the files must never
  // land in the aircraft's main folder.
  if (!os::IsExistingFolder(*env_, State.TexturePath)) env_->CreateFolder(State.TexturePath);
  Gauge1->AddProgress(kFolderStep);
  if (os::IsExistingFolder(*env_, State.TexturePath)) return true;
  // The component would extract into the working folder instead.
  std::string message = kNoTextureFolderMessage;
  message.replace(message.find("%s"), 2, os::ToNativePath(State.TexturePath));
  ui::ShowMessage(message);
  Label2->SetCaption(kNoTextureFolderStatus);
  OfferTakeBack(plan, "the texture folder " + State.TexturePath.substr(2) + " could not be made",
                "");
  return false;
}

void TForm1::ExtractRepaint() {
  PasswordQuestions passwords(*ZipArchiver1);
  ZipArchiver1->FSpecArgs().push_back(kEveryEntry);
  ZipArchiver1->ExtrBaseDir = State.TexturePath;
  ZipArchiver1->ExtrOptions.Include(zip::ExtrOverWrite);
  ZipArchiver1->RunExtract();
  // The password stays no longer than the run that needs it.
  ZipArchiver1->Password.clear();
}

void TForm1::ReportRun(InstallPlan& plan, const ExtractionWatch& watch) {
  // The count is the library's own: every file it extracted.
  std::string report = kFinishReport + std::to_string(ZipArchiver1->SuccessCount);
  std::string status = report;
  std::string notInstalled = NotInstalledSummary(watch);
  if (!notInstalled.empty()) status += " (" + std::to_string(watch.Failed()) + " not installed)";
  std::string problems = ProblemLines(watch);
  if (!problems.empty()) report += "\n" + problems.substr(0, problems.size() - 1);
  bool otherFolder = plan.texture != std::to_string(State.SlotNumber);
  if (otherFolder) {
    report += "\nThe repaint's files are in " + State.TexturePath.substr(2) +
              ": the folder of its number belongs to another variation.";
  }
  Label2->SetCaption(status);
  Gauge1->SetProgress(kDone);
  std::string incomplete;
  if (ZipArchiver1->SuccessCount == 0) {
    incomplete = "no file of the repaint was written";
  } else if (watch.Stopped()) {
    incomplete = "the extraction was stopped";
  } else if (!notInstalled.empty()) {
    incomplete = notInstalled;
  }
  if (!incomplete.empty()) {
    OfferTakeBack(plan, incomplete, report, &watch);
    return;
  }
  if (!CompleteInstall(plan, watch)) {
    ui::ShowMessage(report + "\n" + kNoInstallRecordMessage);
    return;
  }
  ui::ShowMessage(report + "\n" + FinishedAdvice(State.TexturePath.substr(2), otherFolder));
}

bool TForm1::CompleteInstall(InstallPlan& plan, const ExtractionWatch& watch) {
  // The files on the disk before the record says they are there.
  env_->FlushVolume(State.TexturePath);
  InstallRecord record = plan.record;
  record.stage = RecordStage::Complete;
  record.cfgAfter = {};
  // An update's set-aside files: one the run did not write again goes back into its place, the
  // copy's as before; of those it replaced, the copy of before's go, and the simmer's stay
  // aside, for the remove to give back.
  std::string aside = ".\\" + record.aside;
  std::vector<std::string> ownFiles;
  bool simmersAside = false;
  std::vector<RecordedFile> kept = plan.earlierFiles;
  if (plan.update) {
    std::optional<InstallRecord> earlier = ReadInstallRecordFile(*env_, aside + kAsideRecord);
    for (const std::string& name : env_->FolderEntries(aside + kAsideFiles)) {
      std::string path = aside + kAsideFiles + "\\" + name;
      std::string place = State.TexturePath + "\\" + name;
      if (env_->GetFileAttributes(place) == os::kInvalidAttributes && env_->MoveFile(path, place)) {
        if (earlier) {
          for (const RecordedFile& file : earlier->files) {
            if (os::EqualIgnoringAsciiCase(file.name, name)) kept.push_back(file);
          }
        }
        continue;
      }
      bool own = false;
      if (earlier) {
        for (const RecordedFile& file : earlier->files) {
          own = own || (os::EqualIgnoringAsciiCase(file.name, name) &&
                        IsRecordedFile(*env_, path, file.sum));
        }
      }
      if (own) {
        ownFiles.push_back(path);
      } else {
        simmersAside = true;
      }
    }
    if (!simmersAside) record.aside.clear();
  }
  record.files = watch.WrittenFiles(*env_, State.TexturePath, kept);
  // The remover's copy before the record says it is there; without it the entry starts the
  // remover beside the installer.
  if (!record.remover.empty() && RemoverCopyNeeded(*env_, RemoverFile, record.remover)) {
    CopyRemover(*env_, RemoverFile, record.remover);
  }
  bool recorded = WriteInstallRecord(*env_, record);
  plan.record = record;
  if (plan.update && recorded) {
    for (const std::string& path : ownFiles) env_->DeleteFile(path);
    env_->DeleteFile(aside + kAsideRecord);
    env_->DeleteFile(aside + kAsideCfg);
    if (!simmersAside) {
      env_->RemoveFolder(aside + kAsideFiles);
      env_->RemoveFolder(aside);
    }
  }
  std::uint64_t bytes = 0;
  for (const RecordedFile& file : record.files) bytes += file.sum.size;
  AddToAppList(bytes);
  return recorded;
}

void TForm1::AddToAppList(std::uint64_t bytes) {
  // The remover's copy beside Aircraft.cfg, which stays when the download goes.
  std::string copy = RemoverCopyPath(RemoverCopyName(RemoverFile));
  std::string remover = os::IsExistingFile(*env_, copy) ? env_->FullPathName(copy) : RemoverFile;
  AppListEntry entry{env_->CurrentFolder(), env_->FullPathName(State.TexturePath), remover, bytes,
                     TodayForAppList()};
  RegisterInAppList(*env_, entry);
}

bool TForm1::ReadRepaintArchive() {
  if (!os::IsExistingFile(*env_, VariationArchive())) {
    ui::ShowMessage(kNoArchiveMessage);
    return false;
  }
  {
    QuietComponent quiet(*ZipArchiver1);
    ZipArchiver1->SetZipFileName(VariationArchive());
  }
  if (!ZipArchiver1->ZipFileName().empty()) return true;
  ui::ShowMessage(std::string(kArchiveFileName) + " in " + kDataFolderName + " is damaged: " +
                  ZipArchiver1->LastMessage + " Download the repaint again. Nothing was changed.");
  return false;
}

bool TForm1::BindUnzipLibrary() {
  ZipArchiver1->SetDLLDirectory(LibraryFolder());
  {
    QuietComponent quiet(*ZipArchiver1);
    ZipArchiver1->LoadUnzipLibrary();
  }
  if (ZipArchiver1->DllHandle != nullptr && ZipArchiver1->UnzExec != nullptr) return true;
  std::string message = ZipArchiver1->LastMessage;
  if (ZipArchiver1->DllHandle == nullptr && !ZipArchiver1->LoaderError.empty()) {
    message += "\nThe system says: " + ZipArchiver1->LoaderError;
  }
  ui::ShowMessage(message + "\nNothing was changed.");
  return false;
}

std::string TForm1::TakeBack(InstallPlan& plan, const std::string& report) {
  // The count of a run taken back is no finish: what the report tells beside it stays.
  std::string told = report;
  if (told.rfind(kFinishReport, 0) == 0) {
    std::size_t end = told.find('\n');
    told = end == std::string::npos ? std::string() : told.substr(end + 1);
  }
  std::string text = told.empty() ? std::string() : told + "\n";
  try {
    std::string line = UndoInstall(*env_, plan.record);
    Label2->SetCaption(kTakenBackStatus);
    Gauge1->SetProgress(0);
    // An update taken back leaves the copy of before, which keeps its entry, and so does
    // another copy of the variation in this aircraft.
    if (!State.OverwriteExisting &&
        !HoldsVariation(TIniFile(kAircraftCfg, env_).Text(), kVariationName)) {
      RemoveFromAppList(*env_, env_->CurrentFolder());
    }
    std::string said =
        plan.update ? "Aircraft.cfg and " + State.TexturePath.substr(2) +
                          " are as they were before the update. "
        : State.OverwriteExisting
            ? "[" + SectionName(State.SlotNumber) +
                  "] is gone from Aircraft.cfg, with the copy that was installed before. "
            : "Aircraft.cfg is as it was before the install. ";
    return text + "The install was taken back. " + said + line;
  } catch (const ui::Exception& refused) {
    return text + refused.what() + kTakeBackAgainAdvice;
  }
}

std::string TForm1::TakeBackQuestion(const InstallPlan& plan, const std::string& why,
                                     const ExtractionWatch* watch) {
  std::string folder = State.TexturePath.substr(2);
  std::string section = "[" + SectionName(State.SlotNumber) + "]";
  std::vector<std::string> names;
  if (watch != nullptr) {
    for (const RecordedFile& file : watch->WrittenFiles(*env_, State.TexturePath, {})) {
      names.push_back(file.name);
    }
  }
  std::string written =
      names.empty()
          ? "No file of the repaint was written; " + section + " was written into Aircraft.cfg."
          : "It wrote " + section + " into Aircraft.cfg and " + std::to_string(names.size()) +
                (names.size() == 1 ? " file" : " files") + " into " + folder + ": " +
                ListedFirst(names, kNamesShown) + ".";
  std::string yes =
      plan.update ? "Yes gives back the copy of before: " + section + " and " + folder +
                        " as they were before the update."
      : State.OverwriteExisting
          ? "Yes takes it out: " + section +
                " goes from Aircraft.cfg, and with it the copy that was installed before."
          : "Yes takes it back: " + section + " goes from Aircraft.cfg again" +
                (names.empty() ? std::string() : " and the files written go from " + folder) +
                ", so that the simulator shows no variation without its textures.";
  std::string no = "No keeps what was written: " + section + " in Aircraft.cfg" +
                   (names.empty() ? std::string() : " and the files in " + folder) +
                   (plan.update ? ", with the copy's other files of before." : ".");
  return "The install did not complete: " + why + ".\n\n" + written + "\n\n" + yes + "\n" + no;
}

void TForm1::OfferTakeBack(InstallPlan& plan, const std::string& why, const std::string& report,
                           const ExtractionWatch* watch) {
  std::string folder = State.TexturePath.substr(2);
  std::string section = "[" + SectionName(State.SlotNumber) + "]";
  // A program asked to end answers no box: a half install must not stay behind it.
  bool back = ui::Application()->Terminated();
  if (!back) back = ui::AskYesNo(TakeBackQuestion(plan, why, watch)) == ui::mrYes;
  if (back) {
    ui::ShowMessage(TakeBack(plan, report));
    return;
  }
  std::string text = report.empty() ? std::string() : report + "\n";
  // Kept as far as it got: the record names what was written.
  bool recorded = watch == nullptr ? MarkRecord(*env_, plan.record, RecordStage::Complete)
                                   : CompleteInstall(plan, *watch);
  ui::ShowMessage(text + "The install did not complete; what was written stays: " + section +
                  " in Aircraft.cfg and " + folder + "." +
                  (recorded ? "" : std::string("\n") + kNoInstallRecordMessage));
}

}  // namespace app
