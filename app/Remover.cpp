#include "app/Remover.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/FolderRights.h"
#include "app/IniFile.h"
#include "app/InstallTexts.h"
#include "app/VariationRemoval.h"
#include "os/PathTests.h"
#include "ui/Exception.h"
#include "ui/MessageBoxes.h"
#include "zip/ZipArch.h"

namespace app {
namespace {

std::string FolderOf(const InstalledCopy& copy) {
  return kTexturePathPrefix + copy.texture;
}

std::string SectionsText(const std::vector<InstalledCopy>& copies) {
  std::string text;
  for (const InstalledCopy& copy : copies) {
    text += (text.empty() ? "" : ", ") + std::string("[") + kVariationSectionPrefix +
            std::to_string(copy.number) + "]";
  }
  return text;
}

// The names of the files the repaint's archive holds, as the installer put them: the last
// part of each entry's name. Empty, with found false, when the archive cannot be read.
std::vector<std::string> RepaintFiles(os::Env* env, bool& found) {
  std::vector<std::string> names;
  found = false;
  if (!os::IsExistingFile(*env, kVariationArchive)) return names;
  zip::TZipArchiver archive(nullptr, env);
  archive.Unattended = true;
  archive.SetZipFileName(kVariationArchive);
  if (archive.ZipFileName().empty()) return names;
  found = true;
  for (const auto& entry : archive.Entries) {
    std::string name = entry->Name.substr(entry->Name.find_last_of("\\:") + 1);
    if (!name.empty() && name != "." && name != "..") names.push_back(name);
  }
  return names;
}

// What became of one copy's texture folder, in a line of the report.
std::string EmptyFolder(os::Env* env, const InstalledCopy& copy,
                        const std::vector<std::string>& kept, bool archiveFound,
                        const std::vector<std::string>& files) {
  std::string folder = FolderOf(copy);
  std::string shown = folder.substr(2);  // without ".\"
  if (copy.texture.empty()) return "The aircraft's own texture folder was left alone.";
  // One folder beside Aircraft.cfg, by a name no system trims or reads as a path.
  if (copy.texture.find_first_of("\\/:") != std::string::npos || copy.texture.back() == '.' ||
      copy.texture.back() == ' ') {
    return "The folder " + shown + " was left alone: its name is not one of a texture folder.";
  }
  if (std::find(kept.begin(), kept.end(), copy.texture) != kept.end()) {
    return "The folder " + shown + " stays: another variation uses it.";
  }
  std::uint32_t attributes = env->GetFileAttributes(folder);
  if (attributes == os::kInvalidAttributes) return "The folder " + shown + " was not there.";
  if ((attributes & os::kAttrReparsePoint) != 0 || (attributes & os::kAttrDirectory) == 0) {
    return "The folder " + shown + " stays: it is a link or no folder.";
  }
  if (!archiveFound) {
    return "The folder " + shown + " stays: without the repaint's archive in kv7-VAL-data the " +
           "installer's files cannot be told from yours.";
  }
  int removed = 0;
  for (const std::string& name : files) {
    std::string path = folder + "\\" + name;
    std::uint32_t file = env->GetFileAttributes(path);
    if (file == os::kInvalidAttributes) continue;
    // A link goes as a link; a folder of that name is not the repaint's.
    if ((file & os::kAttrDirectory) != 0 && (file & os::kAttrReparsePoint) == 0) continue;
    if (env->DeleteFile(path)) ++removed;
  }
  std::string line = std::to_string(removed) + " of the repaint's files were removed from " + shown;
  if (env->RemoveFolder(folder)) return line + ", and the emptied folder too.";
  return line + "; the folder stays with the files that are not the repaint's.";
}

}  // namespace

void RunRemover(os::Env* env) {
  if (!os::IsExistingFile(*env, kAircraftCfg)) {
    ui::ShowMessage(kNoAircraftCfgMessage);
    return;
  }
  TIniFile profile(kAircraftCfg, env);
  std::string sim = profile.ReadValue("fltsim.0", "sim");
  if (sim != kBaseModel) {
    ui::ShowMessage(WrongAircraftMessage(sim));
    return;
  }
  if (CheckFolderRights(*env, "remover") != FolderRights::Writable) return;
  VariationRemoval removal = PlanRemoval(profile.Text(), kVariationName);
  if (removal.copies.empty()) {
    ui::ShowMessage(std::string("The ") + kVariationName +
                    " variation is not installed in this aircraft. Nothing was changed.");
    return;
  }
  std::string folders;
  for (const InstalledCopy& copy : removal.copies) {
    if (copy.texture.empty()) continue;
    folders += (folders.empty() ? "" : ", ") + FolderOf(copy).substr(2);
  }
  std::string question = std::string("Remove the ") + kVariationName +
                         " variation from this aircraft?\n\n" + SectionsText(removal.copies) +
                         " goes from Aircraft.cfg";
  question +=
      removal.renumbered > 0 ? ", and the variations after it move up to close the gap." : ".";
  if (!folders.empty()) {
    question += " The repaint's files go from " + folders + "; files of your own stay.";
  }
  if (ui::ConfirmQuestion(question) != ui::mrYes) return;

  try {
    profile.WriteText(removal.text);
  } catch (const ui::Exception& refused) {
    ui::ShowMessage(refused.what());
    return;
  }
  bool archiveFound = false;
  std::vector<std::string> files = RepaintFiles(env, archiveFound);
  std::string report = std::string("The ") + kVariationName +
                       " variation was removed: " + SectionsText(removal.copies) +
                       " is gone from Aircraft.cfg.";
  for (const InstalledCopy& copy : removal.copies) {
    report += "\n" + EmptyFolder(env, copy, removal.keptTextures, archiveFound, files);
  }
  ui::ShowMessage(report);
}

}  // namespace app
