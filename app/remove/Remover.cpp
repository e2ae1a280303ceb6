/*
 * Runs one removal in the working folder, from the checks through the question to the report.
 * PlanRemoval works out the new Aircraft.cfg text without writing it, so the question can say what
 * will happen before anything is taken out. After a yes, RunRemover first undoes unfinished
 * installs with UndoInstall, then plans again and hands the copies to RemoveCopies. A
 * ui::Exception from either ends the run with an error box, and the records still on the disk let
 * a later start carry on.
 */
#include "app/remove/Remover.h"

#include <string>
#include <vector>

#include "app/cfg/AircraftCheck.h"
#include "app/cfg/IniFile.h"
#include "app/record/AppList.h"
#include "app/record/FolderRights.h"
#include "app/record/InstallRecord.h"
#include "app/record/RemoverCopy.h"
#include "app/record/TemporaryFiles.h"
#include "app/remove/InstallUndo.h"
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

// Builds the question from up to two parts: the copies found by the plan, and what unfinished
// records name. Either may be empty, but the caller asks only when at least one is not.
std::string RemoveQuestion(const VariationRemoval& removal,
                           const std::vector<InstallRecord>& unfinished,
                           const std::string& folder) {
  std::string question =
      std::string("Remove the ") + kVariationName + " variation from " +
      (folder.empty() ? std::string("this aircraft") : "the aircraft in " + folder) + "?\n\n";
  if (!removal.copies.empty()) {
    std::vector<std::string> folders;
    for (const InstalledCopy& copy : removal.copies) {
      // A copy without a texture= value uses the aircraft's own folder, which is left alone, so no
      // folder is named for it.
      if (!copy.texture.empty()) folders.push_back((kTexturePathPrefix + copy.texture).substr(2));
    }
    bool several = removal.copies.size() > 1;
    question += SectionsText(removal.copies) + (several ? " go" : " goes") + " from Aircraft.cfg";
    // For example, when fltsim.2 of four goes, fltsim.3 and fltsim.4 become 2 and 3 and renumbered
    // is 2. It is 0 when the last one goes or when a gap the install had filled is opened again.
    question += removal.renumbered > 0
                    ? std::string(", and the variations after ") + (several ? "them" : "it") +
                          " move up to close the gap."
                    : ".";
    if (!folders.empty()) {
      question += " The repaint's files go from " + Listed(folders) + "; files of your own stay.";
    }
  }
  if (!unfinished.empty()) {
    std::vector<std::string> folders;
    for (const InstallRecord& record : unfinished) {
      folders.push_back((kTexturePathPrefix + record.texture).substr(2));
    }
    question += std::string(removal.copies.empty() ? "" : " ") +
                "An earlier install or remove did not complete: what it left in " +
                Listed(folders) + " and Aircraft.cfg goes as its record says.";
  }
  return question;
}

// The copies out, each step on the disk before the next: their records marked as being
// removed, their files, Aircraft.cfg, their folders, their records last. Stopped anywhere, the
// next start finishes from the records.
std::string RemoveCopies(os::Env& env, TIniFile& profile, const VariationRemoval& removal) {
  for (const InstalledCopy& copy : removal.copies) {
    // All records are marked before the first file goes. If one cannot be written, the exception
    // leaves the files and Aircraft.cfg untouched, though records marked earlier in the loop keep
    // the new stage.
    if (copy.record && !MarkRecord(env, *copy.record, RecordStage::Removing)) {
      throw ui::Exception("Unable to write to " +
                          os::ToNativePath(InstallRecordPath(copy.texture)));
    }
  }
  // One archive object serves all copies, so its names are read at most once, and not at all when
  // every copy has a record.
  ArchiveFileNames archive(env);
  std::vector<RepaintFilesOut> files;
  for (const InstalledCopy& copy : removal.copies) {
    files.push_back(RemoveRepaintFiles(env, copy, removal.keptTextures, archive));
  }
  // The files have gone by now, which frees room for this write. If it raises, the folders and
  // records are still there, as FinishRepaintFolder has not run yet.
  profile.WriteText(removal.text);
  // The remover's copy that the installs made, this very program too, before their records go.
  std::vector<InstallRecord> records;
  for (const InstalledCopy& copy : removal.copies) {
    if (copy.record) records.push_back(*copy.record);
  }
  TakeOutRemoverCopies(env, records, removal.text);
  std::string report = std::string("The ") + kVariationName +
                       " variation was removed: " + SectionsText(removal.copies) +
                       (removal.copies.size() > 1 ? " are" : " is") + " gone from Aircraft.cfg.";
  // The entries of files were pushed in the order of removal.copies, so the same index joins a
  // copy to the result of its first step.
  for (std::size_t i = 0; i < removal.copies.size(); ++i) {
    const InstalledCopy& copy = removal.copies[i];
    if (copy.recordState == RecordState::Rejected) {
      report += "\nThe install record of " + (kTexturePathPrefix + copy.texture).substr(2) +
                " is damaged or belongs to another section: it was not trusted, and the section "
                "and files were taken out as for an install without a record.";
    }
    report += "\n" + FinishRepaintFolder(env, copy, files[i]);
  }
  return report;
}

}  // namespace

void RunRemover(os::Env* env, const std::string& folder) {
  if (std::optional<StartFailure> failure = CheckAircraftCfg(*env, "remover")) {
    Tell(failure->message, ui::BoxIcon::Error);
    return;
  }
  // Any answer but Writable ends the run here, with no further box from this function.
  if (CheckFolderRights(*env, "remover") != FolderRights::Writable) return;
  RemoveTemporaryFiles(*env);
  std::vector<InstallRecord> unfinished = UnfinishedInstallRecords(*env);
  TIniFile profile(kAircraftCfg, env);
  // This first plan serves the question and the test for nothing to do; the removal itself uses
  // the one made after the undo.
  VariationRemoval removal =
      PlanRemoval(profile.Text(), kVariationName, RecordsBesideTextureFolders(*env));
  if (removal.copies.empty() && unfinished.empty()) {
    // An entry in Windows' list for a variation that is not there leads nowhere.
    RemoveFromAppList(*env, env->CurrentFolder());
    Tell(std::string("The ") + kVariationName +
             " variation is not installed in this aircraft. Nothing was changed.",
         ui::BoxIcon::Information);
    return;
  }
  if (ui::ConfirmQuestion(RemoveQuestion(removal, unfinished, folder)) != ui::mrYes) return;

  std::string report;
  try {
    // What a run cut off left first, from its records; then the copies as they are now.
    for (const InstallRecord& record : unfinished) {
      report +=
          "\nAn earlier run that did not complete was taken out: " + UndoInstall(*env, record);
    }
    // The undo may have taken sections out and moved others up, so the numbers and text of the
    // first plan can be out of date. Writing that plan could bring back a section already removed.
    removal = PlanRemoval(profile.Text(), kVariationName, RecordsBesideTextureFolders(*env));
    // The report on the copies goes in front of the lines on earlier runs, although those were
    // dealt with first.
    if (!removal.copies.empty()) report = RemoveCopies(*env, profile, removal) + report;
  } catch (const ui::Exception& refused) {
    // The lines gathered so far are not shown, and the entry in the list of installed programs
    // stays, since the aircraft may still hold part of the variation.
    Tell(refused.what(), ui::BoxIcon::Error);
    return;
  }
  RemoveFromAppList(*env, env->CurrentFolder());
  // Without copies the report holds just the lines of the undo, each starting with a line break;
  // the first break would leave an empty line at the top of the box.
  if (removal.copies.empty()) report = report.substr(1);
  Tell(report, ui::BoxIcon::Information);
}

}  // namespace app
