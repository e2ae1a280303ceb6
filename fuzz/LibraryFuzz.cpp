// The unzip library on arbitrary archives: after each input nothing was written outside the
// target folder and no file is left half-written.
#include <cstring>

#include "FuzzFolder.h"
#include "zip/UnzLib.h"

extern "C" std::int32_t UNZ_CALLCONV UnzLibExec(void* block);

namespace {

std::int32_t UNZ_CALLCONV Answer(UnzipCallbackRecord* record) {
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
  UnzLibExec(&block);
  for (const auto& entry : fs::directory_iterator(fuzzing::Scratch())) {
    std::string name = entry.path().filename().string();
    if (name != "archive.zip" && name != "target") std::abort();
  }
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (entry.path().filename().string().rfind(".unzlib-", 0) == 0) std::abort();
    if (entry.is_symlink()) std::abort();
  }
  fs::remove_all(target);
  return 0;
}
