#include "app/ExtractionWatch.h"

#include <algorithm>

#include "os/AsciiCase.h"

namespace app {
namespace {

// The library's skip codes (one more than the event's skip type) of a file that should have
// been written: a wrong or cancelled password, damaged data, a failed CRC check, a method it
// does not read, a write the disk refused.
bool IsFailure(int code) {
  return code == 5 || code == 6 || code == 7 || code == 8 || code == 10 || code == 11;
}

}  // namespace

ExtractionWatch::ExtractionWatch(zip::TZipArchiver& archiver) : archiver_(archiver) {
  archiver_.OnProgress = [this](ui::TObject*, zip::ProgressType type, const std::string& name,
                                std::int32_t size) {
    if (type == zip::ptEntryStart) {
      started_.push_back({name.substr(name.find_last_of('\\') + 1)});
    } else if (type == zip::ptEntryTotal) {
      files_ = size;
    } else if (type == zip::ptRunEnd) {
      stopped_ = stopped_ || archiver_.CancelRequested;
    }
  };
  archiver_.OnExtractSkipped = [this](ui::TObject*, const std::string&, zip::UnZipSkipTypes type,
                                      std::int32_t) {
    if (!started_.empty()) started_.back().skipped = true;
    if (IsFailure(static_cast<int>(type) + 1)) ++failed_;
  };
}

ExtractionWatch::~ExtractionWatch() {
  archiver_.OnProgress = nullptr;
  archiver_.OnExtractSkipped = nullptr;
}

std::vector<RecordedFile> ExtractionWatch::WrittenFiles(
    os::Env& env, const std::string& folder, const std::vector<RecordedFile>& earlier) const {
  std::vector<RecordedFile> files = earlier;
  auto known = [&files](const std::string& name) {
    return std::find_if(files.begin(), files.end(), [&name](const RecordedFile& file) {
      return os::EqualIgnoringAsciiCase(file.name, name);
    });
  };
  for (std::size_t i = 0; i < started_.size(); ++i) {
    const Started& entry = started_[i];
    if (entry.skipped || entry.name.empty()) continue;
    auto found = known(entry.name);
    // A stopped run drops the entry it was working on: the file there may be an older one.
    if (stopped_ && i + 1 == started_.size() && found == files.end()) continue;
    RecordedFile file{entry.name, {}};
    if (!ReadFileChecksum(env, folder + "\\" + entry.name, file.sum)) continue;
    if (found != files.end()) {
      *found = std::move(file);
    } else {
      files.push_back(std::move(file));
    }
  }
  return files;
}

}  // namespace app
