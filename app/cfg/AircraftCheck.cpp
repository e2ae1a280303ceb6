/*
 * Runs the start checks in a fixed order and returns the first failure, or nullopt when the file
 * passes.
 */
#include "app/cfg/AircraftCheck.h"

#include "app/cfg/IniFile.h"
#include "app/resources/InstallTexts.h"
#include "os/PathTests.h"

namespace app {

std::optional<StartFailure> CheckAircraftCfg(os::Env& env, const std::string& program) {
  if (!os::IsExistingFile(env, kAircraftCfg)) {
    return StartFailure{kNoAircraftCfgMessage, kNoAircraftCfgStatus};
  }
  TIniFile profile(kAircraftCfg, &env);
  // Must come before the sim check: an unreadable file reads as empty text, so it would be
  // reported as the wrong aircraft.
  if (profile.Encoding() == IniEncoding::Unreadable) {
    return StartFailure{UnreadableAircraftCfgMessage(program), kUnreadableAircraftCfgStatus};
  }
  std::string sim = profile.ReadValue("fltsim.0", "sim");
  // The comparison is exact, including upper and lower case.
  if (sim != kBaseModel) return StartFailure{WrongAircraftMessage(sim), kWrongAircraftStatus};
  if ((env.GetFileAttributes(kAircraftCfg) & os::kAttrReadOnly) != 0) {
    return StartFailure{ReadOnlyAircraftCfgMessage(program), kReadOnlyAircraftCfgStatus};
  }
  return std::nullopt;
}

}  // namespace app
