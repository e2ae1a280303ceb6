#include "app/remove/Remover.h"

#include <string>
#include <vector>

#include "app/cfg/AircraftCheck.h"
#include "app/cfg/IniFile.h"
#include "app/find/DataFolder.h"
#include "app/record/AppList.h"
#include "app/record/FolderRights.h"
#include "app/remove/RepaintRemoval.h"
#include "app/remove/VariationRemoval.h"
#include "app/resources/InstallTexts.h"
#include "app/resources/Listing.h"
#include "os/Paths.h"
#include "ui/Exception.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

std::string SectionsText(const std::vector<InstalledCopy>& copies) {
  std::vector<std::string> sections;
  for (const InstalledCopy& copy : copies) {
    sections.push_back("[" + std::string(kVariationSectionPrefix) + std::to_string(copy.number) +
                       "]");
  }
  return Listed(sections);
}

void Tell(const std::string& text, ui::BoxIcon icon) {
  ui::ShowMessageBox(text, "", ui::BoxButtons::Ok, icon);
}

}  // namespace

void RunRemover(os::Env* env) {
  if (std::optional<StartFailure> failure = CheckAircraftCfg(*env, "remover")) {
    Tell(failure->message, ui::BoxIcon::Error);
    return;
  }
  if (CheckFolderRights(*env, "remover") != FolderRights::Writable) return;
  TIniFile profile(kAircraftCfg, env);
  VariationRemoval removal =
      PlanRemoval(profile.Text(), kVariationName, RecordsBesideTextureFolders(*env));
  if (removal.copies.empty()) {
    // An entry in Windows' list for a variation that is not there leads nowhere.
    RemoveFromAppList(*env, env->CurrentFolder());
    Tell(std::string("The ") + kVariationName +
             " variation is not installed in this aircraft. Nothing was changed.",
         ui::BoxIcon::Information);
    return;
  }
  std::vector<std::string> folders;
  for (const InstalledCopy& copy : removal.copies) {
    if (!copy.texture.empty()) folders.push_back((kTexturePathPrefix + copy.texture).substr(2));
  }
  bool several = removal.copies.size() > 1;
  std::string question = std::string("Remove the ") + kVariationName +
                         " variation from this aircraft?\n\n" + SectionsText(removal.copies) +
                         (several ? " go" : " goes") + " from Aircraft.cfg";
  question += removal.renumbered > 0 ? std::string(", and the variations after ") +
                                           (several ? "them" : "it") + " move up to close the gap."
                                     : ".";
  if (!folders.empty()) {
    question += " The repaint's files go from " + Listed(folders) + "; files of your own stay.";
  }
  if (ui::ConfirmQuestion(question) != ui::mrYes) return;

  try {
    profile.WriteText(removal.text);
  } catch (const ui::Exception& refused) {
    Tell(refused.what(), ui::BoxIcon::Error);
    return;
  }
  RemoveFromAppList(*env, env->CurrentFolder());
  ArchiveFileNames archive(*env);
  std::string report = std::string("The ") + kVariationName +
                       " variation was removed: " + SectionsText(removal.copies) +
                       (removal.copies.size() > 1 ? " are" : " is") + " gone from Aircraft.cfg.";
  for (const InstalledCopy& copy : removal.copies) {
    if (copy.recordState == RecordState::Rejected) {
      report += "\nThe install record of " + (kTexturePathPrefix + copy.texture).substr(2) +
                " is damaged or belongs to another section: it was not trusted, and the section "
                "and files were taken out as for an install without a record.";
    }
    report += "\n" + RemoveRepaintFiles(*env, copy, removal.keptTextures, archive);
  }
  Tell(report, ui::BoxIcon::Information);
}

int RunRemoverWith(const std::vector<std::string>& args, os::Env* env) {
  if (args.size() > 1) {
    if (std::optional<std::string> data = FindDataFolder(*env)) {
      SetDataFolder(env->FullPathName(*data));
    }
    if (!env->SetCurrentFolder(os::FromNativePath(args[1]))) {
      Tell("The aircraft's folder " + args[1] + " is not there any more. Nothing was changed.",
           ui::BoxIcon::Error);
      return 1;
    }
  }
  RunRemover(env);
  return 0;
}

}  // namespace app
