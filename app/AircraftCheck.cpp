#include "app/AircraftCheck.h"

#include "app/IniFile.h"
#include "app/InstallTexts.h"
#include "os/PathTests.h"

namespace app {

std::optional<StartFailure> CheckAircraftCfg(os::Env& env) {
  if (!os::IsExistingFile(env, kAircraftCfg)) {
    return StartFailure{kNoAircraftCfgMessage, kNoAircraftCfgStatus};
  }
  TIniFile profile(kAircraftCfg, &env);
  if (profile.Encoding() == IniEncoding::Unreadable) {
    return StartFailure{kUnreadableAircraftCfgMessage, kUnreadableAircraftCfgStatus};
  }
  std::string sim = profile.ReadValue("fltsim.0", "sim");
  if (sim != kBaseModel) return StartFailure{WrongAircraftMessage(sim), kWrongAircraftStatus};
  return std::nullopt;
}

}  // namespace app
