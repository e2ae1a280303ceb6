/*
 * Takes back one install, with the record's stage, slot, texture and checksums deciding what may
 * be touched. UndoInstall runs the steps and words its report from the counts that
 * RemoveRecordedFiles and GiveBackAside gather in one shared FolderUndo. Stage Installing together
 * with a non-empty aside marks an update that was cut off: Aircraft.cfg and the record are then
 * restored from the aside folder, where copies of them are found, instead of being edited or
 * simply deleted. The aside folder must therefore last until UndoRecord, the final step.
 */
#include "app/remove/InstallUndo.h"

#include "abi/UnzCodes.h"
#include "app/cfg/IniFile.h"
#include "app/record/ArchiveFiles.h"
#include "app/record/RemoverCopy.h"
#include "app/record/TextureFolder.h"
#include "app/remove/VariationRemoval.h"
#include "app/resources/InstallTexts.h"
#include "app/resources/Listing.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "ui/Exception.h"

namespace app {
namespace {

std::string TextureFolderOf(const InstallRecord& record) {
  return kTexturePathPrefix + record.texture;
}

// A link counts as no folder here, so the undo neither deletes files through it nor moves files
// into the place it leads to.
bool IsFolder(os::Env& env, const std::string& path) {
  std::uint32_t attributes = env.GetFileAttributes(path);
  return attributes != os::kInvalidAttributes && (attributes & os::kAttrDirectory) != 0 &&
         (attributes & os::kAttrReparsePoint) == 0;
}

void Refused(const std::string& path) {
  throw ui::Exception("Unable to write to " + os::ToNativePath(path));
}

// Aircraft.cfg without what the record's install added: its section, as the record says it
// added it; for an update cut off, the file as it was before, unless it changed since.
void UndoAircraftCfg(os::Env& env, const InstallRecord& record) {
  if (record.stage == RecordStage::Installing && !record.aside.empty()) {
    std::string before;
    // The old text goes back only while the file's checksum still equals cfgAfter, so an edit made
    // since is kept. An aside copy that cannot be read is passed over without an error; only a
    // failed write raises.
    FileChecksum now;
    if (os::ReadWholeFile(env, ".\\" + record.aside + kAsideCfg, before) &&
        ReadFileChecksum(env, kAircraftCfg, now) && now == record.cfgAfter &&
        !env.ReplaceFileContents(kAircraftCfg, before)) {
      Refused(kAircraftCfg);
    }
    return;
  }
  TIniFile profile(kAircraftCfg, &env);
  // The lookup answers with this one record, and only for its own texture, so PlanRemoval judges
  // the section by the record passed in and reads none from the disk.
  RecordLookup lookup = [&record](const std::string& texture,
                                  bool&) -> std::optional<InstallRecord> {
    if (!os::EqualIgnoringAsciiCase(texture, record.texture)) return std::nullopt;
    return record;
  };
  // The slot limits the plan to the first section of that number. With slot 3, a copy in fltsim.4
  // is not taken out; it only becomes fltsim.3 when the old fltsim.3 goes and no filled gap is
  // given back.
  VariationRemoval removal = PlanRemoval(profile.Text(), kVariationName, lookup, record.slot);
  // Only the copy the record speaks of: another copy of the variation stays.
  if (removal.copies.empty() || removal.copies.front().recordState != RecordState::Trusted) return;
  profile.WriteText(removal.text);
}

// An update's record of before back in its place, or the record gone.
void UndoRecord(os::Env& env, const InstallRecord& record) {
  std::string path = InstallRecordPath(record.texture);
  if (record.stage == RecordStage::Installing && !record.aside.empty()) {
    std::string aside = ".\\" + record.aside;
    std::string before;
    if (os::ReadWholeFile(env, aside + kAsideRecord, before)) {
      // A failed write raises before the deletions below, so the aside copy is still there for
      // another try.
      if (!env.ReplaceFileContents(path, before)) Refused(path);
    } else {
      env.DeleteFile(path);
    }
    env.DeleteFile(aside + kAsideRecord);
    env.DeleteFile(aside + kAsideCfg);
    env.RemoveFolder(aside + kAsideFiles);
    env.RemoveFolder(aside);
    return;
  }
  env.DeleteFile(path);
}

}  // namespace

void RemoveRecordedFiles(os::Env& env, const InstallRecord& record, FolderUndo& undo) {
  std::string folder = TextureFolderOf(record);
  if (!IsPlainTexture(record.texture) || !IsFolder(env, folder)) return;
  for (const RecordedFile& file : record.files) {
    std::string path = folder + "\\" + file.name;
    // A file already gone is neither counted nor reported, which lets a repeated undo pass over
    // what an earlier one deleted.
    if (env.GetFileAttributes(path) == os::kInvalidAttributes) continue;
    if (!IsRecordedFile(env, path, file.sum)) {
      undo.changed.push_back(file.name);
    } else if (env.DeleteFile(path)) {
      ++undo.removed;
    }
  }
  for (const std::string& entry : env.FolderEntries(folder)) {
    if (unzlib::IsPendingFileName(entry)) env.DeleteFile(folder + "\\" + entry);
  }
}

void GiveBackAside(os::Env& env, const InstallRecord& record, FolderUndo& undo) {
  if (record.aside.empty()) return;
  std::string files = ".\\" + record.aside + kAsideFiles;
  std::string folder = TextureFolderOf(record);
  if (!IsFolder(env, files)) return;
  if (!IsFolder(env, folder)) env.CreateFolder(folder);
  for (const std::string& name : env.FolderEntries(files)) {
    // A name already taken keeps its file, such as a repaint file the simmer has changed; the one
    // set aside then stays where it is.
    if (env.GetFileAttributes(folder + "\\" + name) != os::kInvalidAttributes) continue;
    if (env.MoveFile(files + "\\" + name, folder + "\\" + name)) ++undo.givenBack;
  }
  env.RemoveFolder(files);
  // While an update is being undone, the aside folder still holds the old Aircraft.cfg and record,
  // which UndoAircraftCfg and UndoRecord read later.
  if (record.stage != RecordStage::Installing) env.RemoveFolder(".\\" + record.aside);
}

std::string UndoInstall(os::Env& env, const InstallRecord& record) {
  // A record names a folder beside Aircraft.cfg, or nothing this undoes.
  if (!IsPlainTexture(record.texture)) return "Its record names no texture folder.";
  FolderUndo undo;
  RemoveRecordedFiles(env, record, undo);
  GiveBackAside(env, record, undo);
  UndoAircraftCfg(env, record);
  std::string folder = TextureFolderOf(record);
  // A cut-off update keeps the texture folder even when folderMade is set, because the copy that
  // was being updated goes on using it.
  bool update = record.stage == RecordStage::Installing && !record.aside.empty();
  if (record.folderMade && !update && IsPlainTexture(record.texture)) {
    undo.folderRemoved = env.RemoveFolder(folder);
  }
  // The remover's copy goes with the last copy of the variation, before the record that names
  // it.
  TakeOutRemoverCopies(env, {record}, TIniFile(kAircraftCfg, &env).Text());
  // What was undone is on the disk before the record that tells of it goes.
  env.FlushVolume(".");
  UndoRecord(env, record);
  std::string shown = folder.substr(2);
  std::uint32_t attributes = env.GetFileAttributes(folder);
  // These short answers are for an undo that changed nothing in the folder. Once a file was
  // removed or put back, the counts below are reported even if the folder is gone by now.
  if (!undo.folderRemoved && undo.removed == 0 && undo.givenBack == 0) {
    if (attributes == os::kInvalidAttributes) return "The folder " + shown + " was not there.";
    if (!IsFolder(env, folder)) return "The folder " + shown + " stays: it is a link or no folder.";
  }
  std::string line =
      std::to_string(undo.removed) + " of the repaint's files were removed from " + shown;
  if (undo.givenBack > 0) {
    line += ", " + std::to_string(undo.givenBack) + " set aside before were put back";
  }
  if (!undo.changed.empty()) {
    line += "; " + Listed(undo.changed) +
            (undo.changed.size() == 1 ? " differs from the repaint's and stays"
                                      : " differ from the repaint's and stay");
  }
  if (undo.folderRemoved) line += ", and the emptied folder too";
  return line + ".";
}

// The record is taken by value, so the caller's own keeps its old stage whether or not the write
// succeeds.
bool MarkRecord(os::Env& env, InstallRecord record, RecordStage stage) {
  record.stage = stage;
  return WriteInstallRecord(env, record);
}

}  // namespace app
