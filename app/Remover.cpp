/*
 * Takes the installed variation out of an aircraft after asking the user. The start checks come
 * first, then a plan computed from the file's text, which holds both the copies found and the
 * complete new text. Nothing is changed until the question is answered with Yes. Then Aircraft.cfg
 * is written, and after that the repaint's files are removed and one report covers the copies.
 */
#include "app/Remover.h"

#include <string>
#include <vector>

#include "app/AircraftCheck.h"
#include "app/FolderRights.h"
#include "app/IniFile.h"
#include "app/InstallTexts.h"
#include "app/RepaintRemoval.h"
#include "app/VariationRemoval.h"
#include "ui/Exception.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

// Copies 3 and 5 give "[fltsim.3], [fltsim.5]"; used in both the question and the report.
std::string SectionsText(const std::vector<InstalledCopy>& copies) {
  std::string text;
  for (const InstalledCopy& copy : copies) {
    text += (text.empty() ? "" : ", ") + std::string("[") + kVariationSectionPrefix +
            std::to_string(copy.number) + "]";
  }
  return text;
}

}  // namespace

void RunRemover(os::Env* env) {
  if (std::optional<StartFailure> failure = CheckAircraftCfg(*env, "remover")) {
    ui::ShowMessage(failure->message);
    return;
  }
  if (CheckFolderRights(*env, "remover") != FolderRights::Writable) return;
  TIniFile profile(kAircraftCfg, env);
  VariationRemoval removal =
      PlanRemoval(profile.Text(), kVariationName, RecordsBesideTextureFolders(*env));
  if (removal.copies.empty()) {
    ui::ShowMessage(std::string("The ") + kVariationName +
                    " variation is not installed in this aircraft. Nothing was changed.");
    return;
  }
  std::string folders;
  for (const InstalledCopy& copy : removal.copies) {
    if (copy.texture.empty()) continue;
    // substr(2) drops the leading ".\" of the path, so texture value "4" is shown as "texture.4".
    folders += (folders.empty() ? "" : ", ") + (kTexturePathPrefix + copy.texture).substr(2);
  }
  std::string question = std::string("Remove the ") + kVariationName +
                         " variation from this aircraft?\n\n" + SectionsText(removal.copies) +
                         " goes from Aircraft.cfg";
  // With sections 1 to 5 and the copy in 3, sections 4 and 5 become 3 and 4, and renumbered is 2.
  question +=
      removal.renumbered > 0 ? ", and the variations after it move up to close the gap." : ".";
  if (!folders.empty()) {
    question += " The repaint's files go from " + folders + "; files of your own stay.";
  }
  if (ui::ConfirmQuestion(question) != ui::mrYes) return;

  try {
    // The file is written before the folders are touched: if the write is refused, the run ends
    // with the repaint's files still in place for the section that names them.
    profile.WriteText(removal.text);
  } catch (const ui::Exception& refused) {
    ui::ShowMessage(refused.what());
    return;
  }
  ArchiveFileNames archive(*env);
  std::string report = std::string("The ") + kVariationName +
                       " variation was removed: " + SectionsText(removal.copies) +
                       " is gone from Aircraft.cfg.";
  for (const InstalledCopy& copy : removal.copies) {
    if (copy.recordState == RecordState::Rejected) {
      report += "\nThe install record of " + (kTexturePathPrefix + copy.texture).substr(2) +
                " is damaged or belongs to another section: it was not trusted, and the section "
                "and files were taken out as for an install without a record.";
    }
    // keptTextures goes along because a section that stays may name the same folder as a removed
    // copy.
    report += "\n" + RemoveRepaintFiles(*env, copy, removal.keptTextures, archive);
  }
  ui::ShowMessage(report);
}

}  // namespace app
