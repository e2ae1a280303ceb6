#include "app/record/TemporaryFiles.h"

#include <algorithm>
#include <string>

#include "abi/UnzCodes.h"
#include "app/record/InstallRecord.h"
#include "app/record/RemoverCopy.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"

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

// The texture of an aside folder's name (".texture.N.kv7-VAL-aside"), or empty.
std::string AsideTexture(const std::string& entry) {
  const std::string front =
      AsideFolderPath("").substr(2, std::string(kTexturePathPrefix).size() - 1);
  const std::string back = AsideFolderPath("").substr(2 + front.size());
  if (entry.size() <= front.size() + back.size() ||
      !os::EqualIgnoringAsciiCase(entry.substr(0, front.size()), front) ||
      !os::EqualIgnoringAsciiCase(entry.substr(entry.size() - back.size()), back)) {
    return std::string();
  }
  return entry.substr(front.size(), entry.size() - front.size() - back.size());
}

}  // namespace

void RemoveTemporaryFiles(os::Env& env) {
  env.RemoveAbandonedCopies(kAircraftCfg);
  // The remover's copy, cut off before it took its name.
  for (const char* program : {"", ".exe"}) {
    env.RemoveAbandonedCopies(RemoverCopyPath(RemoverCopyName(program)));
  }
  const std::string recordEnd =
      InstallRecordPath("").substr(std::string(kTexturePathPrefix).size());
  const std::vector<std::string> entries = env.FolderEntries(".");
  for (const std::string& entry : entries) {
    if (os::IsWriteProbeName(entry)) {
      env.DeleteFile(".\\" + entry);
      continue;
    }
    std::string original = CopyOf(entry);
    if (original.size() > recordEnd.size() &&
        original.compare(original.size() - recordEnd.size(), recordEnd.size(), recordEnd) == 0) {
      env.RemoveAbandonedCopies(".\\" + original);
    }
  }
  std::vector<InstallRecord> records = InstallRecordsHere(env);
  for (const InstallRecord& record : records) {
    std::string folder = kTexturePathPrefix + record.texture;
    for (const std::string& entry : env.FolderEntries(folder)) {
      if (unzlib::IsPendingFileName(entry)) env.DeleteFile(folder + "\\" + entry);
    }
  }
  // An update's aside folder that no record names: made by a run cut off before its record
  // said so, or left after the record was completed, it holds copies only.
  for (const std::string& entry : entries) {
    std::string texture = AsideTexture(entry);
    if (texture.empty() ||
        std::any_of(records.begin(), records.end(), [&entry](const InstallRecord& record) {
          return os::EqualIgnoringAsciiCase(record.aside, entry);
        })) {
      continue;
    }
    std::string aside = ".\\" + entry;
    for (const std::string& file : env.FolderEntries(aside + kAsideFiles)) {
      env.DeleteFile(aside + kAsideFiles + "\\" + file);
    }
    env.RemoveFolder(aside + kAsideFiles);
    env.DeleteFile(aside + kAsideRecord);
    env.DeleteFile(aside + kAsideCfg);
    env.RemoveFolder(aside);
  }
}

}  // namespace app
