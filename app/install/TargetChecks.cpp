// What the main window checks while it is created: the folder it stands in, the aircraft in
// front of it, and the section the variation will go to.
#include <optional>
#include <string>

#include "app/cfg/AircraftCheck.h"
#include "app/cfg/IniFile.h"
#include "app/find/AircraftChoice.h"
#include "app/find/AircraftFinder.h"
#include "app/find/DataFolder.h"
#include "app/install/MainForm.h"
#include "app/install/SlotChoice.h"
#include "app/record/FolderRights.h"
#include "app/resources/InstallTexts.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "ui/Application.h"
#include "ui/MessageBoxes.h"

namespace app {

void TForm1::FormCreate(ui::TObject*) {
  State = InstallState();
  os::Env& env = *env_;

  auto fail = [this](const std::string& message, const std::string& status) {
    ui::ShowMessage(message);
    Label2->SetCaption(status);
    Button1->SetEnabled(false);
  };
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
    std::string started = env.CurrentFolder();
    std::optional<std::string> chosen = ChooseAircraftFolder(AircraftFolders(env), started);
    if (chosen) {
      SetDataFolder(env.FullPathName(*data));
      env.SetCurrentFolder(*chosen);
    }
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

  // An installed copy may be overwritten, the highest-numbered one when there are several.
  SlotChoice slot = ChooseSlot(TIniFile(kAircraftCfg, env_).Text(), kVariationName);
  State.SlotNumber = slot.free;
  if (slot.installed != 0 &&
      ui::ConfirmQuestion(std::string("This variation is already installed (") + kVariationName +
                          ")! Overwrite it?") == ui::mrYes) {
    State.SlotNumber = slot.installed;
    State.OverwriteExisting = true;
  }
}

}  // namespace app
