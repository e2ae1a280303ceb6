// What the main window checks while it is created: the folder it stands in, the aircraft in
// front of it, and the section the variation will go to.
#include <optional>
#include <string>

#include "app/cfg/AircraftCheck.h"
#include "app/cfg/IniFile.h"
#include "app/cfg/SlotChoice.h"
#include "app/find/AircraftChoice.h"
#include "app/find/AircraftFinder.h"
#include "app/find/DataFolder.h"
#include "app/install/MainForm.h"
#include "app/record/FolderRights.h"
#include "app/record/InstallRecord.h"
#include "app/record/TemporaryFiles.h"
#include "app/remove/InstallUndo.h"
#include "app/resources/InstallTexts.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "ui/Application.h"
#include "ui/MessageBoxes.h"

namespace app {

bool TForm1::FinishEarlierRuns() {
  RemoveTemporaryFiles(*env_);
  for (const InstallRecord& record : UnfinishedInstallRecords(*env_)) {
    std::string where = "[" + std::string(kVariationSectionPrefix) + std::to_string(record.slot) +
                        "] and " + (kTexturePathPrefix + record.texture).substr(2);
    bool end = false;
    if (record.stage == RecordStage::Installing) {
      end = ui::ConfirmQuestion(
                "An earlier install did not complete: " + where +
                " hold part of the repaint.\n\nYes takes it back, so that the aircraft is as it "
                "was before it, and ends the installer. No takes it back too and installs the "
                "repaint again.") == ui::mrYes;
    }
    std::string line;
    try {
      line = UndoInstall(*env_, record);
    } catch (const ui::Exception& refused) {
      ui::ShowMessage(refused.what());
      Button1->SetEnabled(false);
      return false;
    }
    if (record.stage == RecordStage::Removing) {
      ui::ShowMessage("An earlier remove of the variation did not complete; it is finished now: " +
                      line);
    } else if (end) {
      ui::ShowMessage("The earlier install was taken back: " + line);
      Button1->SetEnabled(false);
      ui::Application()->Terminate();
      return false;
    }
  }
  return true;
}

void TForm1::FormCreate(ui::TObject*) {
  State = InstallState();
  os::Env& env = *env_;

  auto fail = [this](const std::string& message, const std::string& status) {
    ui::ShowMessage(message);
    Label2->SetCaption(status);
    Button1->SetEnabled(false);
  };
  // Started from another working folder (some launchers do so) while the installer stands in
  // the aircraft's folder: that folder is the one.
  if (!os::IsExistingFile(env, kAircraftCfg) && !installerFolder_.empty() &&
      os::IsExistingFile(env, installerFolder_ + (kAircraftCfg + 1))) {
    env.SetCurrentFolder(installerFolder_);
  }
  std::optional<std::string> data = FindDataFolder(env);
  if (!data) {
    if (IsInsideAZip(env, env.CurrentFolder())) {
      fail(kInsideAZipMessage, kInsideAZipStatus);
    } else {
      fail(os::ToNativePath("Error: Cant find Folder : ...\\kv7-VAL-data !!!"),
           os::ToNativePath("Error-Cant find Folder: ...\\kv7-VAL-data !"));
    }
    return;
  }
  SetDataFolder(*data);
  // Started where the download was unpacked: the aircraft is looked for in the simulators,
  // and the run goes on in the folder chosen, its data read from where it was found.
  if (!os::IsExistingFile(env, kAircraftCfg)) {
    std::string started = ChooserStart(env, env.CurrentFolder());
    std::optional<std::string> chosen = ChooseAircraftFolder(env, AircraftFolders(env), started);
    if (!chosen) {
      // Cancelled: the installer ends as it came, with no window after.
      Label2->SetCaption(kNotInstalledStatus);
      Button1->SetEnabled(false);
      ui::Application()->Terminate();
      return;
    }
    SetDataFolder(env.FullPathName(*data));
    env.SetCurrentFolder(*chosen);
    AircraftChosen = true;
  }
  if (std::optional<StartFailure> failure = CheckAircraftCfg(env, "installer")) {
    fail(failure->message, failure->status);
    return;
  }
  // Before any question about the slot: a copy started with administrator rights asks again.
  switch (CheckFolderRights(env, "installer")) {
    case FolderRights::Writable:
      break;
    case FolderRights::StartedElevated:
      Button1->SetEnabled(false);
      ui::Application()->Terminate();
      return;
    case FolderRights::NotWritable:
      Label2->SetCaption(NoWriteAccessStatus(env));
      Button1->SetEnabled(false);
      return;
  }

  if (!FinishEarlierRuns()) return;
  // An installed copy may be overwritten, the highest-numbered one when there are several.
  SlotChoice slot = ChooseSlot(TIniFile(kAircraftCfg, env_).Text(), kVariationName);
  State.SlotNumber = slot.free;
  if (slot.installed == 0) return;
  ui::TModalResult answer = ui::ConfirmQuestion(OverwriteQuestion(slot.installed, slot.free));
  if (answer == ui::mrYes) {
    State.SlotNumber = slot.installed;
    State.OverwriteExisting = true;
  } else if (answer != ui::mrNo) {
    // Cancel means nothing at all: the installer ends as it came.
    Label2->SetCaption(kNotInstalledStatus);
    Button1->SetEnabled(false);
    ui::Application()->Terminate();
  }
}

}  // namespace app
