// The install run behind "Install": the variation's keys in its section of Aircraft.cfg, then
// its texture folder and the files of its archive, and the report of how many there were.
#include <string>

#include "app/IniFile.h"
#include "app/InstallState.h"
#include "app/InstallTexts.h"
#include "app/MainForm.h"
#include "app/VariationEntries.h"
#include "os/PathTests.h"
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

}  // namespace

void TForm1::Button1Click(ui::TObject*) {
  Label2->SetCaption("Installing components...");
  Button1->SetEnabled(false);
  TexturePath = kTexturePathPrefix + std::to_string(SlotNumber);
  {
    TIniFile profile(kAircraftCfg, env_);
    std::string section = kVariationSectionPrefix + std::to_string(SlotNumber);
    for (const VariationEntry& entry : VariationEntries(SlotNumber, Memo1->Text())) {
      profile.WriteValue(section, entry.key, entry.value);
      Gauge1->AddProgress(entry.gaugeStep);
    }
  }

  // The texture folder, also for an installed copy whose folder has gone: the files must never
  // land in the aircraft's main folder. One that is there already stays as it is.
  if (!OverwriteExisting || !os::IsExistingFolder(*env_, TexturePath)) {
    env_->CreateFolder(TexturePath);
  }
  Gauge1->AddProgress(kFolderStep);
  if (!os::IsExistingFolder(*env_, TexturePath)) {
    // The component would extract into the working folder instead.
    std::string message = kNoTextureFolderMessage;
    message.replace(message.find("%s"), 2, TexturePath);
    ui::ShowMessage(message);
    Label2->SetCaption(kNoTextureFolderStatus);
    return;
  }

  ClosingStep closing(*this);
  ZipArchiver1->SetZipFileName(kVariationArchive);
  ZipArchiver1->SetDLLDirectory(kLibraryFolder);
  ZipArchiver1->LoadUnzipLibrary();
  if (ZipArchiver1->EntryCount() == 0) ui::ShowMessage(kNoFilesMessage);
  ZipArchiver1->FSpecArgs().push_back(kEveryEntry);
  ZipArchiver1->ExtrBaseDir = TexturePath;
  ZipArchiver1->ExtrOptions.Include(zip::ExtrOverWrite);
  ZipArchiver1->RunExtract();
  // The count is the library's own: every file it extracted.
  std::string report = kFinishReport + std::to_string(ZipArchiver1->SuccessCount);
  Label2->SetCaption(report);
  Gauge1->SetProgress(kDone);
  ui::ShowMessage(report);
}

}  // namespace app
