#include "app/remove/RepaintRemoval.h"

#include "app/find/DataFolder.h"
#include "app/record/TextureFolder.h"
#include "app/resources/InstallTexts.h"
#include "app/resources/Listing.h"
#include "os/CodePages.h"
#include "os/PathTests.h"
#include "zip/ZipArch.h"

namespace app {
namespace {

constexpr std::uint16_t kUtf8NameFlag = 0x800;
constexpr std::uint32_t kUnixTypeMask = 0xF000;
constexpr std::uint32_t kUnixLink = 0xA000;
constexpr int kUnixHost = 3;

// The file name the unzip library writes an entry under in a folder without subfolders: the
// last part of its name, in UTF-8; none for an entry it never writes (a folder, a link, a name
// with a ".." part or a drive).
std::string WrittenName(const zip::ZipDirEntry& entry) {
  int host = entry.VersionMadeBy >> 8;
  if (host == kUnixHost && ((entry.ExternalAttributes >> 16) & kUnixTypeMask) == kUnixLink) {
    return std::string();
  }
  std::string name(entry.Name);
  // The component turns the names of DOS and OS/2 hosts from the OEM code page already; the
  // library reads every name without the UTF-8 flag from it.
  bool converted = host == 0 || host == 6 || (host == 11 && (entry.VersionMadeBy & 0xFF) == 50);
  if ((entry.GeneralFlags & kUtf8NameFlag) == 0 && !converted) name = os::OemToAnsi(name);
  if (name.find(':') != std::string::npos || name.empty() || name.back() == '\\') {
    return std::string();
  }
  std::size_t part = 0;
  for (std::size_t end; part <= name.size(); part = end + 1) {
    end = name.find('\\', part);
    if (end == std::string::npos) end = name.size();
    std::string piece = name.substr(part, end - part);
    if (!piece.empty() && piece.find_first_not_of(". ") == std::string::npos) {
      return std::string();
    }
    if (end == name.size()) return piece;
  }
  return std::string();
}

// A file of the folder that may be deleted: there, and no folder (a link goes as a link).
bool IsDeletableFile(os::Env& env, const std::string& path) {
  std::uint32_t file = env.GetFileAttributes(path);
  if (file == os::kInvalidAttributes) return false;
  return (file & os::kAttrDirectory) == 0 || (file & os::kAttrReparsePoint) != 0;
}

}  // namespace

RecordLookup RecordsBesideTextureFolders(os::Env& env) {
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
  read_ = true;
  if (!os::IsExistingFile(env_, VariationArchive())) return;
  zip::TZipArchiver archive(nullptr, &env_);
  archive.Unattended = true;
  archive.SetZipFileName(VariationArchive());
  if (archive.ZipFileName().empty()) return;
  found_ = true;
  for (const zip::ZipDirEntry& entry : archive.Entries) {
    std::string name = WrittenName(entry);
    if (!name.empty()) names_.push_back(name);
  }
}

std::string RemoveRepaintFiles(os::Env& env, const InstalledCopy& copy,
                               const std::vector<std::string>& keptTextures,
                               ArchiveFileNames& archive) {
  std::string folder = kTexturePathPrefix + copy.texture;
  std::string shown = folder.substr(2);  // without ".\"
  if (copy.texture.empty()) return "The aircraft's own texture folder was left alone.";
  if (!IsPlainTexture(copy.texture)) {
    return "The folder " + shown + " was left alone: its name is not one of a texture folder.";
  }
  // The record speaks of this copy only: it goes with the copy's section.
  if (copy.recordState != RecordState::None) env.DeleteFile(InstallRecordPath(copy.texture));
  if (NamesTexture(keptTextures, copy.texture)) {
    return "The folder " + shown + " stays: another variation uses it.";
  }
  std::uint32_t attributes = env.GetFileAttributes(folder);
  if (attributes == os::kInvalidAttributes) return "The folder " + shown + " was not there.";
  if ((attributes & os::kAttrReparsePoint) != 0 || (attributes & os::kAttrDirectory) == 0) {
    return "The folder " + shown + " stays: it is a link or no folder.";
  }

  int removed = 0;
  std::vector<std::string> changed;
  if (copy.record) {
    for (const RecordedFile& file : copy.record->files) {
      std::string path = folder + "\\" + file.name;
      if (!IsDeletableFile(env, path)) continue;
      FileChecksum now;
      if (!ReadFileChecksum(env, path, now) || !(now == file.sum)) {
        changed.push_back(file.name);
      } else if (env.DeleteFile(path)) {
        ++removed;
      }
    }
  } else {
    if (!archive.Found()) {
      return "The folder " + shown + " stays: without the repaint's archive in kv7-VAL-data the " +
             "installer's files cannot be told from yours.";
    }
    for (const std::string& name : archive.Names()) {
      std::string path = folder + "\\" + name;
      if (IsDeletableFile(env, path) && env.DeleteFile(path)) ++removed;
    }
  }
  std::string line = std::to_string(removed) + " of the repaint's files were removed from " + shown;
  if (!changed.empty()) {
    line += "; " + Listed(changed) +
            (changed.size() == 1 ? " was changed since the install and stays"
                                 : " were changed since the install and stay");
  }
  // A folder that was there before the install stays, empty or not.
  if ((!copy.record || copy.record->folderMade) && env.RemoveFolder(folder)) {
    return line + ", and the emptied folder too.";
  }
  if (copy.record && !copy.record->folderMade)
    return line + "; the folder was there before and stays.";
  return line + "; the folder stays with the files that are not the repaint's.";
}

}  // namespace app
