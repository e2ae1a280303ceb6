// The install run behind "Install": the variation's keys in its section of Aircraft.cfg.
#include <string>

#include "app/IniFile.h"
#include "app/InstallState.h"
#include "app/InstallTexts.h"
#include "app/MainForm.h"
#include "app/VariationEntries.h"

namespace app {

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
}

}  // namespace app
