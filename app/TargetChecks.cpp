// What the main window checks while it is created: the folder it stands in, the aircraft in
// front of it, and the section the variation will go to.
#include <string>

#include "app/AircraftCheck.h"
#include "app/FolderRights.h"
#include "app/IniFile.h"
#include "app/InstallState.h"
#include "app/InstallTexts.h"
#include "app/MainForm.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "ui/Application.h"
#include "ui/MessageBoxes.h"

namespace app {

void TForm1::FormCreate(ui::TObject*) {
  OverwriteExisting = false;
  os::Env& env = *env_;

  auto fail = [this](const std::string& message, const std::string& status) {
    ui::ShowMessage(message);
    Label2->SetCaption(status);
    Button1->SetEnabled(false);
  };
  if (!os::IsExistingFolder(env, kDataFolder)) {
    fail(os::ToNativePath("Error: Cant find Folder : ...\\kv7-VAL-data !!!"),
         os::ToNativePath("Error-Cant find Folder: ...\\kv7-VAL-data !"));
    return;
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

  // The first section without keys is the free slot; an installed copy below it may be
  // overwritten instead, the highest-numbered one when there are several.
  std::int32_t n = 0;
  std::int32_t found = 0;
  for (;;) {
    ++n;
    TIniFile profile(kAircraftCfg, env_);
    std::string section = kVariationSectionPrefix + std::to_string(n);
    if (profile.ReadValue(section, "ui_variation") == kVariationName) found = n;
    if (!profile.SectionHasKeys(section)) break;
  }
  if (found != 0 && ui::ConfirmQuestion(std::string("This variation is already installed (") +
                                        kVariationName + ")! Overwrite it?") == ui::mrYes) {
    n = found;
    OverwriteExisting = true;
  }
  SlotNumber = n;
}

}  // namespace app
