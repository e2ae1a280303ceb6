// The install run behind "Install": the variation's keys in its section of Aircraft.cfg, then
// its texture folder and the files of its archive, the install record, and the report of how
// many there were. A run that did not complete offers to take the install back.
#include <string>

#include "app/cfg/IniFile.h"
#include "app/cfg/IniText.h"
#include "app/find/DataFolder.h"
#include "app/install/ExtractionWatch.h"
#include "app/install/FinishReport.h"
#include "app/install/MainForm.h"
#include "app/install/PasswordQuestions.h"
#include "app/install/VariationEntries.h"
#include "app/record/AppList.h"
#include "app/record/InstallRecord.h"
#include "app/record/TextureFolder.h"
#include "app/remove/RepaintRemoval.h"
#include "app/resources/InstallTexts.h"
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

// The gauge full and "Cancel" usable, however the extraction ended.
class ClosingStep {
 public:
  explicit ClosingStep(TForm1& form) : form_(form) {}
  ~ClosingStep() {
    form_.Gauge1->SetProgress(kDone);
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

std::string SectionName(int slot) {
  return kVariationSectionPrefix + std::to_string(slot);
}

// The record this install starts from: a new section's lines as the write added them, or an
// overwritten copy's own record, whose lines and files are still the ones to undo.
InstallRecord StartRecord(os::Env& env, const InstallState& state, const std::string& before,
                          const IniKeysWrite& write, const std::string& texture) {
  InstallRecord record;
  record.slot = state.SlotNumber;
  record.texture = texture;
  if (state.OverwriteExisting) {
    bool damaged = false;
    std::optional<InstallRecord> earlier = ReadInstallRecord(env, texture, damaged);
    if (earlier && earlier->slot == state.SlotNumber) {
      record = *earlier;
      record.texture = texture;
    } else {
      // An older install's copy: which lines were there before it is not known.
      record.linesKnown = false;
      record.folderMade = true;
    }
    return record;
  }
  record.headerAdded = write.headerAdded;
  record.separatorAdded = write.separatorAdded;
  record.lineEndAdded = write.lineEndAdded;
  std::vector<IniLine> lines = SplitIniLines(before);
  int next = FindIniSection(lines, SectionName(state.SlotNumber + 1));
  record.gapFilled = next >= 0 && LastIniKey(lines, next) >= 0;
  return record;
}

// The variation's section and the files it wrote taken out again, with the remover's code;
// the report's line on the texture folder.
std::string TakeBack(os::Env& env, const InstallState& state) {
  TIniFile profile(kAircraftCfg, &env);
  VariationRemoval removal = PlanRemoval(profile.Text(), kVariationName,
                                         RecordsBesideTextureFolders(env), state.SlotNumber);
  if (removal.copies.empty()) return "Aircraft.cfg holds no section of it any more.";
  profile.WriteText(removal.text);
  ArchiveFileNames archive(env);
  // An overwritten copy goes whole, as the remover takes it: its files were written over.
  std::string section = state.OverwriteExisting ? "[" + SectionName(state.SlotNumber) +
                                                      "] is gone from Aircraft.cfg, with the copy "
                                                      "that was installed before. "
                                                : "Aircraft.cfg is as it was before the install. ";
  return section + RemoveRepaintFiles(env, removal.copies.front(), removal.keptTextures, archive);
}

}  // namespace

void TForm1::Button1Click(ui::TObject*) {
  Label2->SetCaption("Installing components...");
  Button1->SetEnabled(false);
  std::string texture;
  InstallRecord record = WriteVariationKeys(texture);
  if (!MakeTextureFolder(record)) return;
  ClosingStep closing(*this);
  ExtractionWatch watch(*ZipArchiver1);
  ExtractRepaint();
  record.files = watch.WrittenFiles(*env_, State.TexturePath, record.files);
  bool recorded = WriteInstallRecord(*env_, record);
  std::uint64_t bytes = 0;
  for (const RecordedFile& file : record.files) bytes += file.sum.size;
  AddToAppList(bytes);
  ReportRun(watch, texture, recorded);
}

InstallRecord TForm1::WriteVariationKeys(std::string& texture) {
  TIniFile profile(kAircraftCfg, env_);
  std::string before = profile.Text();
  texture = ChooseTexture(before, State.SlotNumber, State.OverwriteExisting, *env_);
  State.TexturePath = kTexturePathPrefix + texture;
  std::vector<VariationEntry> entries = VariationEntries(texture, Memo1->Text());
  std::vector<IniKeyValue> keys;
  for (const VariationEntry& entry : entries) keys.push_back({entry.key, entry.value});
  // The section in one replacement: the file holds all of the keys or none.
  IniKeysWrite write = profile.WriteValues(SectionName(State.SlotNumber), keys);
  for (const VariationEntry& entry : entries) Gauge1->AddProgress(entry.gaugeStep);
  return StartRecord(*env_, State, before, write, texture);
}

bool TForm1::MakeTextureFolder(InstallRecord& record) {
  // The texture folder, also for an installed copy whose folder has gone: the files must never
  // land in the aircraft's main folder. One that is there already stays as it is.
  bool made = false;
  if (!State.OverwriteExisting || !os::IsExistingFolder(*env_, State.TexturePath)) {
    made = env_->CreateFolder(State.TexturePath);
  }
  record.folderMade = record.folderMade || made;
  // Kept before the extraction too, so that a run that never ends leaves it.
  if (!WriteInstallRecord(*env_, record)) {
    ui::ShowMessage(kNoInstallRecordMessage);
    OfferTakeBack("its install record could not be written", "");
    return false;
  }
  Gauge1->AddProgress(kFolderStep);
  if (os::IsExistingFolder(*env_, State.TexturePath)) return true;
  // The component would extract into the working folder instead.
  std::string message = kNoTextureFolderMessage;
  message.replace(message.find("%s"), 2, os::ToNativePath(State.TexturePath));
  ui::ShowMessage(message);
  Label2->SetCaption(kNoTextureFolderStatus);
  OfferTakeBack("the texture folder " + State.TexturePath.substr(2) + " could not be made", "");
  return false;
}

void TForm1::ExtractRepaint() {
  PasswordQuestions passwords(*ZipArchiver1);
  if (!ReadRepaintArchive() || !BindUnzipLibrary()) return;
  if (ZipArchiver1->EntryCount() == 0) ui::ShowMessage(kNoFilesMessage);
  ZipArchiver1->FSpecArgs().push_back(kEveryEntry);
  ZipArchiver1->ExtrBaseDir = State.TexturePath;
  ZipArchiver1->ExtrOptions.Include(zip::ExtrOverWrite);
  ZipArchiver1->RunExtract();
}

void TForm1::ReportRun(const ExtractionWatch& watch, const std::string& texture, bool recorded) {
  // The count is the library's own: every file it extracted.
  std::string report = kFinishReport + std::to_string(ZipArchiver1->SuccessCount);
  std::string status = report;
  std::string notInstalled = NotInstalledSummary(watch);
  if (!notInstalled.empty()) status += " (" + std::to_string(watch.Failed()) + " not installed)";
  std::string problems = ProblemLines(watch);
  if (!problems.empty()) report += "\n" + problems.substr(0, problems.size() - 1);
  if (texture != std::to_string(State.SlotNumber)) {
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
  } else if (!recorded) {
    incomplete = "its install record could not be written";
  }
  if (incomplete.empty()) {
    ui::ShowMessage(report);
    return;
  }
  OfferTakeBack(incomplete, report);
}

void TForm1::AddToAppList(std::uint64_t bytes) {
  std::string installer = os::ProgramFile();
  AppListEntry entry{env_->CurrentFolder(), env_->FullPathName(State.TexturePath), installer,
                     RemoverBeside(installer), bytes};
  RegisterInAppList(*env_, entry);
}

bool TForm1::ReadRepaintArchive() {
  {
    QuietComponent quiet(*ZipArchiver1);
    ZipArchiver1->SetZipFileName(VariationArchive());
  }
  // A directory that cannot be read empties the name; a missing archive keeps it, and the
  // extract run says it is not there.
  if (!ZipArchiver1->ZipFileName().empty()) return true;
  ui::ShowMessage(std::string(kArchiveFileName) + " in " + kDataFolderName +
                  " is damaged: " + ZipArchiver1->LastMessage + " Download the repaint again.");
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
  ui::ShowMessage(message);
  return false;
}

void TForm1::OfferTakeBack(const std::string& why, const std::string& report) {
  std::string folder = State.TexturePath.substr(2);
  std::string section = "[" + SectionName(State.SlotNumber) + "]";
  // A program asked to end answers no box: a half install must not stay behind it.
  bool back = ui::Application()->Terminated();
  if (!back) {
    std::string question =
        "The install did not complete: " + why + ".\n\nTake the install back? " + section +
        (State.OverwriteExisting
             ? " goes from Aircraft.cfg with the copy that was installed before,"
             : " goes from Aircraft.cfg again") +
        " and the files written go from " + folder +
        ", so that the simulator shows no variation without its textures. \"No\" keeps what was "
        "written.";
    back = ui::ConfirmQuestion(question) == ui::mrYes;
  }
  std::string text = report.empty() ? std::string() : report + "\n";
  if (!back) {
    ui::ShowMessage(text + "The install did not complete; what was written stays: " + section +
                    " in Aircraft.cfg and " + folder + ".");
    return;
  }
  try {
    ui::ShowMessage(text + "The install was taken back. " + TakeBack(*env_, State));
    Label2->SetCaption(kTakenBackStatus);
    // An overwrite taken back leaves the copy of before, which keeps its entry.
    if (!State.OverwriteExisting) RemoveFromAppList(*env_, env_->CurrentFolder());
  } catch (const ui::Exception& refused) {
    ui::ShowMessage(refused.what());
  }
}

}  // namespace app
