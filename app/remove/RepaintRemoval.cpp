/*
 * Clears a copy's texture folder in two steps, with the caller writing Aircraft.cfg between them.
 * RemoveRepaintFiles deletes the files and returns the start of a report line, and
 * FinishRepaintFolder needs that same result to remove the folder, delete the record and end the
 * line. With a record, files are matched by checksum through the undo's functions; without one,
 * only the names in the repaint's archive tell them apart.
 */
#include "app/remove/RepaintRemoval.h"

#include "app/find/DataFolder.h"
#include "app/record/ArchiveFiles.h"
#include "app/record/TextureFolder.h"
#include "app/remove/InstallUndo.h"
#include "app/resources/InstallTexts.h"
#include "app/resources/Listing.h"
#include "os/CodePages.h"
#include "os/PathTests.h"
#include "zip/ZipArch.h"

namespace app {
namespace {

// A file of the folder that may be deleted: there, and no folder (a link goes as a link).
bool IsDeletableFile(os::Env& env, const std::string& path) {
  std::uint32_t file = env.GetFileAttributes(path);
  if (file == os::kInvalidAttributes || (file & os::kAttrDevice) != 0) return false;
  // A plain folder fails both tests, while a link to a folder passes the second.
  return (file & os::kAttrDirectory) == 0 || (file & os::kAttrReparsePoint) != 0;
}

}  // namespace

RecordLookup RecordsBesideTextureFolders(os::Env& env) {
  // The lookup holds env by reference, so env must outlive it.
  return [&env](const std::string& texture, bool& damaged) {
    return ReadInstallRecord(env, texture, damaged);
  };
}

bool ArchiveFileNames::Found() {
  Read();
  return found_;
}

const std::vector<std::string>& ArchiveFileNames::Names() {
  Read();
  return names_;
}

void ArchiveFileNames::Read() {
  if (read_) return;
  // Set before the work starts, so that a missing or unreadable archive is remembered as not found
  // and not tried again for the next copy.
  read_ = true;
  if (!os::IsExistingFile(env_, VariationArchive())) return;
  zip::TZipArchiver archive(nullptr, &env_);
  archive.Unattended = true;
  archive.SetZipFileName(VariationArchive());
  // An empty name after it was set is taken to mean that the archive could not be opened.
  if (archive.ZipFileName().empty()) return;
  found_ = true;
  for (const zip::ZipDirEntry& entry : archive.Entries) {
    std::string name = WrittenName(entry);
    if (!name.empty()) names_.push_back(name);
  }
}

// Each early return leaves out.folder false, which tells FinishRepaintFolder to keep its hands off
// the folder and use the line as it stands.
RepaintFilesOut RemoveRepaintFiles(os::Env& env, const InstalledCopy& copy,
                                   const std::vector<std::string>& keptTextures,
                                   ArchiveFileNames& archive) {
  RepaintFilesOut out;
  std::string folder = kTexturePathPrefix + copy.texture;
  std::string shown = folder.substr(2);  // without ".\"
  if (copy.texture.empty()) {
    out.line = "The aircraft's own texture folder was left alone.";
    return out;
  }
  if (!IsPlainTexture(copy.texture)) {
    out.line = "The folder " + shown + " was left alone: its name is not one of a texture folder.";
    return out;
  }
  // Checked before the disk is touched: a section that stays may share this folder, and deleting
  // the files would leave that variation without its textures.
  if (NamesTexture(keptTextures, copy.texture)) {
    out.line = "The folder " + shown + " stays: another variation uses it.";
    return out;
  }
  std::uint32_t attributes = env.GetFileAttributes(folder);
  if (attributes == os::kInvalidAttributes) {
    out.line = "The folder " + shown + " was not there.";
    return out;
  }
  if ((attributes & os::kAttrReparsePoint) != 0 || (attributes & os::kAttrDirectory) == 0) {
    out.line = "The folder " + shown + " stays: it is a link or no folder.";
    return out;
  }

  FolderUndo undo;
  if (copy.record) {
    RemoveRecordedFiles(env, *copy.record, undo);
    GiveBackAside(env, *copy.record, undo);
  } else {
    // With neither a record nor the archive, nothing shows which files the installer wrote, so
    // none are deleted.
    if (!archive.Found()) {
      out.line = "The folder " + shown + " stays: without the repaint's archive in kv7-VAL-data " +
                 "the installer's files cannot be told from yours.";
      return out;
    }
    for (const std::string& name : archive.Names()) {
      std::string path = folder + "\\" + name;
      // Only the name is compared here, so a repaint file the simmer has edited goes too. The list
      // of changed files stays empty on this path.
      if (IsDeletableFile(env, path) && env.DeleteFile(path)) ++undo.removed;
    }
  }
  out.line = std::to_string(undo.removed) + " of the repaint's files were removed from " + shown;
  if (undo.givenBack > 0) {
    out.line += ", and " + std::to_string(undo.givenBack) + " of yours it had replaced put back";
  }
  if (!undo.changed.empty()) {
    out.line += "; " + Listed(undo.changed) +
                (undo.changed.size() == 1 ? " was changed since the install and stays"
                                          : " were changed since the install and stay");
  }
  out.folder = true;
  return out;
}

std::string FinishRepaintFolder(os::Env& env, const InstalledCopy& copy,
                                const RepaintFilesOut& out) {
  // The record speaks of this copy only: it goes with the copy's section, last.
  auto forgetRecord = [&] {
    // A rejected record is deleted as well, since the section it stood beside is gone; left
    // behind, it would still mark the folder as holding an install.
    if (copy.recordState != RecordState::None && IsPlainTexture(copy.texture)) {
      // The files' removal and Aircraft.cfg are on the disk before the record goes.
      env.FlushVolume(".");
      env.DeleteFile(InstallRecordPath(copy.texture));
    }
  };
  if (!out.folder) {
    // The folder stays, but the copy's section has been dropped, so its record has nothing left to
    // describe.
    forgetRecord();
    return out.line;
  }
  std::string folder = kTexturePathPrefix + copy.texture;
  // A folder that was there before the install stays, empty or not.
  bool removed = (!copy.record || copy.record->folderMade) && env.RemoveFolder(folder);
  // This comes after the attempt on the folder, so that a run stopped in between still has the
  // record to finish from.
  forgetRecord();
  if (removed) return out.line + ", and the emptied folder too.";
  // Here folderMade is false, so removal was not even tried; the last line covers the folders
  // where it was tried and failed.
  if (copy.record && !copy.record->folderMade) {
    return out.line + "; the folder was there before and stays.";
  }
  return out.line + "; the folder stays with the files that are not the repaint's.";
}

}  // namespace app
