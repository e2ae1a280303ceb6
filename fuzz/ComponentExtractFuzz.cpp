// The component's own extract run on arbitrary archives, through its binding of the unzip
// library as the installer loads it (UNZLIB.DLL from a folder), with the run's settings from
// the input's first byte (a password given or none, overwrite, folders kept, test, a second run
// over the first one's files): after each input nothing was written outside the target folder,
// no pending file is left half-written, no link was made, and the component's counts hold.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzFolder.h"
#include "unzlib/TargetFolder.h"
#include "zip/ZipArch.h"

namespace {

namespace fs = std::filesystem;

enum RunFlags : std::uint8_t {
  kPassword = 0x01,
  kOverwrite = 0x02,
  kFolders = 0x04,
  kTest = 0x08,
  kTwice = 0x10,
};

// Loaded once for the process, as the installer keeps it: the fuzzer reads the library's
// coverage counters after every input, which must not go with an unload.
void KeepLibraryLoaded() {
  static zip::TZipArchiver* keeper = [] {
    auto* z = new zip::TZipArchiver(nullptr);
    z->Unattended = true;
    z->SetDLLDirectory(UNZLIB_FOLDER);
    z->LoadUnzipLibrary();
    return z;
  }();
  (void)keeper;
}

void RunOnce(const std::string& archive, const std::string& target, std::uint8_t flags) {
  KeepLibraryLoaded();
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.SetDLLDirectory(UNZLIB_FOLDER);
  if (flags & kPassword) z.Password = "secret";
  if (flags & kOverwrite) z.ExtrOptions.Include(zip::ExtrOverWrite);
  if (flags & kFolders) z.ExtrOptions.Include(zip::ExtrDirNames);
  if (flags & kTest) z.ExtrOptions.Include(zip::ExtrTest);
  z.ExtrBaseDir = target;
  z.SetZipFileName(archive);
  if (z.ZipFileName().empty()) return;
  z.RunExtract();
  // The run reports no more files than the archive lists.
  if (z.SuccessCount < 0 || static_cast<std::size_t>(z.SuccessCount) > z.Entries.size()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t flags = data[0];
  std::string archive = fuzzing::Write("archive.zip", data + 1, size - 1);
  fs::path target = fuzzing::Scratch() / "target";
  fs::create_directories(target);
  if (flags & kTwice) RunOnce(archive, target.string(), kOverwrite | kFolders);
  RunOnce(archive, target.string(), flags);
  for (const auto& entry : fs::directory_iterator(fuzzing::Scratch())) {
    std::string name = entry.path().filename().string();
    if (name != "archive.zip" && name != "target") std::abort();
  }
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (entry.is_symlink()) std::abort();
    if (entry.is_regular_file() && unzlib::IsTemporaryName(entry.path().filename().string()))
      std::abort();
  }
  fs::remove_all(target);
  return 0;
}
