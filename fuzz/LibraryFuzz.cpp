// The unzip library on arbitrary archives: after each input nothing was written outside the
// target folder and no file is left half-written.
#include <cstring>
#include <set>
#include <string>

#include "FuzzFolder.h"
#include "zip/UnzLib.h"

extern "C" std::int32_t UNZ_CALLCONV UnzLibExec(void* block);

namespace {

// The last name parts of the entries the library worked on.
std::set<std::string> reported;

std::int32_t UNZ_CALLCONV Answer(UnzipCallbackRecord* record) {
  if (record->ActionCode == kUnzEntryStart) {
    std::string name(record->TextBuffer, strnlen(record->TextBuffer, sizeof record->TextBuffer));
    std::size_t slash = name.find_last_of("/\\");
    reported.insert(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  // Overwrite and keep after a CRC error, so every path of the library runs.
  if (record->ActionCode == kUnzOverwrite) record->SizeValue = 1;
  if (record->ActionCode == kUnzCrcError) record->AuxValue = kUnzCrcKeep;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  std::string archive = fuzzing::Write("archive.zip", data, size);
  fs::path target = fuzzing::Scratch() / "target";
  fs::create_directories(target);
  std::string root = target.string();
  char spec[] = "*.*";
  char password[] = "secret";
  FileSpecRecord record{};
  record.Spec = spec;
  UnzipParamBlock block;
  std::memset(&block, 0, sizeof block);
  block.Header.CallerVersion = 160;
  block.Header.CallbackRoutine = &Answer;
  block.Header.ArchiveName = archive.data();
  block.Header.PasswordText = password;
  block.Header.DirNamesFlag = kUnzTrue;
  block.Header.SpecCount = 1;
  block.SpecRecords = &record;
  block.RootFolder = root.data();
  block.CheckValue = kUnzCheckValue;
  reported.clear();
  UnzLibExec(&block);
  for (const auto& entry : fs::directory_iterator(fuzzing::Scratch())) {
    std::string name = entry.path().filename().string();
    if (name != "archive.zip" && name != "target") std::abort();
  }
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    // A file under the library's temporary name is left half-written, unless an entry of
    // the archive carries that very name.
    std::string name = entry.path().filename().string();
    if (name.rfind(".unzlib-", 0) == 0 && reported.count(name) == 0) std::abort();
    if (entry.is_symlink()) std::abort();
  }
  fs::remove_all(target);
  return 0;
}
