/*
 * Settles which aircraft folder to work in, makes it the working folder and hands over to
 * RunRemover, which knows no other place. A folder given as an argument comes first, then a
 * working folder with Aircraft.cfg, then a search. The repaint's data folder is looked up before
 * any change of folder, because it is found from where the program was started.
 */
#include "app/remove/RemoverStart.h"

#include <memory>
#include <optional>

#include "app/find/AircraftChoice.h"
#include "app/find/DataFolder.h"
#include "app/remove/InstalledAircraft.h"
#include "app/remove/Remover.h"
#include "app/resources/InstallTexts.h"
#include "app/resources/Listing.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

void Tell(const std::string& text, ui::BoxIcon icon) {
  ui::ShowMessageBox(text, "", ui::BoxButtons::Ok, icon);
}

std::string NotFoundText(os::Env& env, const InstalledAircraft& search) {
  std::vector<std::string> places = {os::ToNativePath(env.CurrentFolder())};
  for (const std::string& simulator : search.simulators) {
    places.push_back(os::ToNativePath(simulator + "\\SimObjects\\Airplanes"));
  }
#ifdef _WIN32
  places.push_back("Windows' list of installed programs");
#endif
  return std::string("The ") + kVariationName +
         " variation was not found installed in any aircraft. Looked in: " + Listed(places) +
         ".\n\nStart kv7-VAL-Remove in the aircraft's folder, the one that holds Aircraft.cfg "
         "and the variation's texture folder. Nothing was changed.";
}

// The aircraft folder the variation goes out of; none when there is none or the user
// cancelled.
std::optional<std::string> ChooseInstalledAircraft(os::Env& env) {
  InstalledAircraft search = FindInstalledAircraft(env);
  if (search.folders.empty()) {
    Tell(NotFoundText(env, search), ui::BoxIcon::Information);
    return std::nullopt;
  }
  // A single find needs no list: the folder is named in the remover's own question, where the user
  // can still say no.
  if (search.folders.size() == 1) return search.folders[0];
  auto list = std::make_unique<TAircraftList>(
      nullptr, search.folders, "kv7-VAL-Remove",
      std::string("The ") + kVariationName +
          " variation is installed in these aircraft. Which one shall it go out of?",
      /*other=*/false);
  ui::TModalResult answer = list->ShowModal();
  // The list's answer is kFirstFolder plus the row, so kFirstFolder + 1 means folders[1]. A
  // smaller answer would wrap round to a huge place, which is why both bounds are tested before
  // the index is used.
  std::size_t place = static_cast<std::size_t>(answer - TAircraftList::kFirstFolder);
  if (answer >= TAircraftList::kFirstFolder && place < search.folders.size()) {
    return search.folders[place];
  }
  return std::nullopt;
}

}  // namespace

int RunRemoverWith(const std::vector<std::string>& args, os::Env* env) {
  std::optional<std::string> data = FindDataFolder(*env);
  if (args.size() > 1) {
    // The path is made absolute while the start folder is still current; a relative one would
    // point into the aircraft's folder after the change.
    if (data) SetDataFolder(env->FullPathName(*data));
    if (!env->SetCurrentFolder(os::FromNativePath(args[1]))) {
      Tell("The aircraft's folder " + args[1] + " is not there any more. Nothing was changed.",
           ui::BoxIcon::Error);
      return 1;
    }
    RunRemover(env);
    return 0;
  }
  if (os::IsExistingFile(*env, kAircraftCfg)) {
    RunRemover(env);
    return 0;
  }
  std::optional<std::string> folder = ChooseInstalledAircraft(*env);
  // Finding nothing and cancelling the list both count as a normal end; code 1 is kept for a
  // folder that cannot be entered.
  if (!folder) return 0;
  if (data) SetDataFolder(env->FullPathName(*data));
  if (!env->SetCurrentFolder(*folder)) {
    Tell("The aircraft's folder " + os::ToNativePath(*folder) +
             " could not be opened. Nothing was changed.",
         ui::BoxIcon::Error);
    return 1;
  }
  // The user did not start in this folder, so it is passed on to be named in the question.
  RunRemover(env, os::ToNativePath(*folder));
  return 0;
}

}  // namespace app
