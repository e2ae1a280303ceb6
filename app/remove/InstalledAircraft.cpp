/*
 * Gathers folders from two sources through one add step, which drops those without Aircraft.cfg
 * and repeats in another letter case. A folder from the list of installed programs needs no
 * install record to count; one from the simulators' aircraft does.
 */
#include "app/remove/InstalledAircraft.h"

#include <algorithm>
#include <unordered_set>

#include "app/find/AircraftFinder.h"
#include "app/record/AppList.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"

namespace app {
namespace {

constexpr char kRecordEnd[] = ".kv7-VAL-install.txt";

// The strict length test demands at least one character between prefix and end, and keeps the two
// compared pieces from overlapping.
bool IsRecordName(const std::string& name) {
  std::string prefix = std::string(kTexturePathPrefix).substr(2);
  std::string end = kRecordEnd;
  return name.size() > prefix.size() + end.size() &&
         os::EqualIgnoringAsciiCase(name.substr(0, prefix.size()), prefix) &&
         os::EqualIgnoringAsciiCase(name.substr(name.size() - end.size()), end);
}

}  // namespace

bool HoldsInstallRecord(os::Env& env, const std::string& folder) {
  for (const std::string& name : env.FolderEntries(folder)) {
    if (IsRecordName(name) && os::IsExistingFile(env, folder + "\\" + name)) return true;
  }
  return false;
}

InstalledAircraft FindInstalledAircraft(os::Env& env) {
  InstalledAircraft found;
  std::unordered_set<std::string> seen;
  auto add = [&](const std::string& folder) {
    // The + 1 skips the first character of kAircraftCfg, so that the rest joins directly on to the
    // folder.
    if (os::IsExistingFile(env, folder + (kAircraftCfg + 1)) &&
        seen.insert(os::AsciiLowered(folder)).second) {
      found.folders.push_back(folder);
    }
  };
  for (const std::string& folder : AppListAircraftFolders(env)) add(folder);
  found.simulators = SimulatorFolders(env);
  for (const std::string& folder : AircraftFolders(env)) {
    if (HoldsInstallRecord(env, folder)) add(folder);
  }
  std::sort(found.folders.begin(), found.folders.end());
  return found;
}

}  // namespace app
