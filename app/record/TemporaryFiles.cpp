#include "app/record/TemporaryFiles.h"

#include <string>

#include "abi/UnzCodes.h"
#include "app/record/InstallRecord.h"
#include "app/resources/InstallTexts.h"

namespace app {
namespace {

// ".name.XXXXXX": the name of the file it is a new copy of, or empty.
std::string CopyOf(const std::string& entry) {
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  if (entry.size() <= kSuffix + 1 || entry[0] != '.' || entry[entry.size() - kSuffix] != '.') {
    return std::string();
  }
  return entry.substr(1, entry.size() - kSuffix - 1);
}

}  // namespace

void RemoveTemporaryFiles(os::Env& env) {
  env.RemoveAbandonedCopies(kAircraftCfg);
  const std::string recordEnd =
      InstallRecordPath("").substr(std::string(kTexturePathPrefix).size());
  for (const std::string& entry : env.FolderEntries(".")) {
    std::string original = CopyOf(entry);
    if (original.size() > recordEnd.size() &&
        original.compare(original.size() - recordEnd.size(), recordEnd.size(), recordEnd) == 0) {
      env.RemoveAbandonedCopies(".\\" + original);
    }
  }
  for (const InstallRecord& record : InstallRecordsHere(env)) {
    std::string folder = kTexturePathPrefix + record.texture;
    for (const std::string& entry : env.FolderEntries(folder)) {
      if (unzlib::IsPendingFileName(entry)) env.DeleteFile(folder + "\\" + entry);
    }
  }
}

}  // namespace app
