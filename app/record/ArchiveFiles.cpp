/*
 * Turns a zip directory into the list of files an unpack leaves in one flat folder, and later
 * decides whether a file on disk still is one of them. ArchiveFiles names each entry through
 * WrittenName and drops those that come back empty. IsRecordedFile then compares such a size and
 * CRC with the file as it stands.
 */
#include "app/record/ArchiveFiles.h"

#include <algorithm>

#include "os/AsciiCase.h"
#include "os/CodePages.h"

namespace app {
namespace {

constexpr std::uint32_t kUnixTypeMask = 0xF000;
constexpr std::uint32_t kUnixLink = 0xA000;
constexpr int kUnixHost = 3;

}  // namespace

std::string WrittenName(const zip::ZipDirEntry& entry) {
  int host = entry.VersionMadeBy >> 8;
  // The upper 16 bits hold the Unix mode: 0xA1FF masks to 0xA000, a link.
  if (host == kUnixHost && ((entry.ExternalAttributes >> 16) & kUnixTypeMask) == kUnixLink) {
    return std::string();
  }
  std::string name(entry.Name);
  // The component turns the names of DOS and OS/2 hosts from the OEM code page already (all but
  // those marked UTF-8); the library reads every name without the UTF-8 flag from it.
  bool converted = host == 0 || host == 6 || (host == 11 && (entry.VersionMadeBy & 0xFF) == 50);
  if (!entry.Utf8Name && !converted) name = os::OemToAnsi(name);
  if (name.find(':') != std::string::npos || name.empty() || name.back() == '\\') {
    return std::string();
  }
  // Walks all the parts, not just the last, so that "a\..\b.bmp" gives no name while "a\b.bmp"
  // gives "b.bmp". Empty parts are passed over.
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

std::vector<RecordedFile> ArchiveFiles(const zip::TZipArchiver& archive) {
  std::vector<RecordedFile> files;
  for (const zip::ZipDirEntry& entry : archive.Entries) {
    std::string name = WrittenName(entry);
    if (name.empty()) continue;
    auto same = std::find_if(files.begin(), files.end(), [&name](const RecordedFile& file) {
      return os::EqualIgnoringAsciiCase(file.name, name);
    });
    // The earlier entry goes whole, so the later one's spelling, size and CRC are kept.
    if (same != files.end()) files.erase(same);
    files.push_back({name, {entry.FullUnpackedSize, entry.Crc32}});
  }
  return files;
}

bool IsRecordedFile(os::Env& env, const std::string& path, const FileChecksum& sum) {
  std::uint32_t attributes = env.GetFileAttributes(path);
  if (attributes == os::kInvalidAttributes ||
      (attributes & (os::kAttrDirectory | os::kAttrReparsePoint | os::kAttrDevice)) != 0) {
    return false;
  }
  FileChecksum now;
  if (!ReadFileChecksum(env, path, now)) return false;
  return now.size == sum.size && (sum.crc == 0 || now.crc == sum.crc);
}

}  // namespace app
