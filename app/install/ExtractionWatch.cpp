/*
 * Hooks three callbacks onto the archive component and afterwards turns what they gathered into
 * the file list for the install record. The handlers set in the constructor fill the started
 * entries, the problems, the run's errors, the file count and the stop flag; the const methods
 * only read them. The watch must exist before the run starts. A second one on the same component
 * would replace its callbacks, so watches follow one another and never overlap.
 */
#include "app/install/ExtractionWatch.h"

#include <algorithm>
#include <unordered_map>

#include "abi/UnzCodes.h"
#include "os/AsciiCase.h"

namespace app {

using namespace unzlib;

// kSkipExists belongs neither here nor in IsLeftOut: a file kept on purpose does not make the
// install incomplete.
bool ExtractionWatch::IsFailure(int code) {
  return code == kSkipPassword || code == kSkipCancelled || code == kSkipDamaged ||
         code == kSkipCrc || code == kSkipUnsupported || code == kSkipNotWritten ||
         code == kSkipNoMemory;
}

bool ExtractionWatch::IsLeftOut(int code) {
  return code == kSkipUnsafeName || code == kSkipLink;
}

int ExtractionWatch::Failed() const {
  return static_cast<int>(std::count_if(problems_.begin(), problems_.end(),
                                        [](const Problem& p) { return IsFailure(p.code); }));
}

ExtractionWatch::ExtractionWatch(zip::TZipArchiver& archiver) : archiver_(archiver) {
  archiver_.OnProgress = [this](ui::TObject*, zip::ProgressType type, const std::string& name,
                                std::int32_t size) {
    if (type == zip::ptEntryStart) {
      // Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole name is
      // taken. A name ending in a backslash leaves an empty one, which WrittenFiles passes over.
      started_.push_back({name, name.substr(name.find_last_of('\\') + 1)});
    } else if (type == zip::ptEntryTotal) {
      files_ = size;
    } else if (type == zip::ptRunEnd) {
      stopped_ = stopped_ || archiver_.CancelRequested;
    }
  };
  archiver_.OnExtractSkipped = [this](ui::TObject*, const std::string& name,
                                      zip::UnZipSkipTypes type, std::int32_t) {
    // The skip is laid to the entry started last, not looked up by name; one reported before any
    // start is kept as a problem only.
    if (!started_.empty()) started_.back().skipped = true;
    problems_.push_back({name, SkipCodeOf(static_cast<std::uint8_t>(type))});
  };
  archiver_.OnMessage = [this](ui::TObject*, std::int32_t code, const std::string& message) {
    if (code >= kArchiveNotOpened && code <= kInternalFailure) runErrors_.push_back(message);
  };
}

ExtractionWatch::~ExtractionWatch() {
  // The handlers hold this watch's address and the component lives on, so they must go first.
  archiver_.OnProgress = nullptr;
  archiver_.OnExtractSkipped = nullptr;
  archiver_.OnMessage = nullptr;
}

std::vector<RecordedFile> ExtractionWatch::WrittenFiles(
    os::Env& env, const std::string& folder, const std::vector<RecordedFile>& earlier) const {
  // The directory's figures by entry name; a name of two entries has none.
  std::unordered_map<std::string_view, const zip::ZipDirEntry*> directory;
  for (const zip::ZipDirEntry& entry : archiver_.Entries) {
    auto [place, added] = directory.emplace(entry.Name, &entry);
    // The null stays in the map, so a third entry of the name finds it too.
    if (!added) place->second = nullptr;
  }
  auto sumOf = [&](const std::string& entryName, const std::string& path, FileChecksum& sum) {
    auto found = directory.find(entryName);
    const zip::ZipDirEntry* entry = found == directory.end() ? nullptr : found->second;
    // An entry whose CRC field is 0 may carry its check elsewhere (WinZip AES).
    if (entry == nullptr || (entry->Crc32 == 0 && entry->FullUnpackedSize != 0)) {
      return ReadFileChecksum(env, path, sum);
    }
    os::FileHandle file = env.OpenRead(path);
    if (file == os::kInvalidHandle) return false;
    std::int64_t size = env.FileSize(file);
    env.Close(file);
    sum = {static_cast<std::uint64_t>(size), entry->Crc32};
    // The directory's CRC stands only when the size on the disk agrees; otherwise the file is read
    // and that result counts.
    return static_cast<std::uint64_t>(size) == entry->FullUnpackedSize ||
           ReadFileChecksum(env, path, sum);
  };
  std::vector<RecordedFile> files = earlier;
  auto known = [&files](const std::string& name) {
    return std::find_if(files.begin(), files.end(), [&name](const RecordedFile& file) {
      return os::EqualIgnoringAsciiCase(file.name, name);
    });
  };
  for (std::size_t i = 0; i < started_.size(); ++i) {
    const Started& entry = started_[i];
    if (entry.skipped || entry.name.empty()) continue;
    // Looked up anew for each entry, as push_back may invalidate iterators.
    auto found = known(entry.name);
    // A stopped run drops the entry it was working on: the file there may be an older one.
    if (stopped_ && i + 1 == started_.size() && found == files.end()) continue;
    RecordedFile file{entry.name, {}};
    // A file that gives no checksum adds nothing, and an earlier record of its name stays.
    if (!sumOf(entry.entryName, folder + "\\" + entry.name, file.sum)) continue;
    if (found != files.end()) {
      *found = std::move(file);
    } else {
      files.push_back(std::move(file));
    }
  }
  return files;
}

}  // namespace app
