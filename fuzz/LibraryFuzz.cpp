// The unzip library on arbitrary archives, with the run's settings from the input's first three
// bytes (passwords, test, freshen, update, overwrite and its question, the in-memory bound and
// the threads, the name pattern, pending files named from the start as where the system makes
// no unnamed ones, and whether through its exported entry point): after each input
// nothing was written outside the target folder, no file is left half-written, and every file
// written is one that the component's reading of the archive lists, at its listed size.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "FuzzFolder.h"
#include "LibraryRun.h"
#include "abi/UnzLib.h"
#include "abi/ZipFormat.h"
#include "os/AsciiCase.h"
#include "os/CodePages.h"
#include "unzlib/TargetFolder.h"
#include "zip/ZipArch.h"

namespace {

namespace fs = std::filesystem;

// The first byte: what the run does; the second: its password and limits; the third: its
// folders. Zero bytes are the settings under which every file is extracted and kept.
enum RunFlags : std::uint8_t {
  kTest = 0x01,
  kFreshen = 0x02,
  kUpdate = 0x04,
  kAskOverwrite = 0x08,  // no overwrite flag: the question comes
  kKeepOnQuestion = 0x10,
  kDropAfterCrc = 0x20,
  kTwice = 0x40,  // a plain run first, then this one over its files
};
enum PasswordFlags : std::uint8_t {
  kPasswordMask = 0x03,  // 0 "secret" given, 1 none, 2 a wrong one, 3 "secret" asked for
  kStreamed = 0x04,      // nothing read whole
  kOneThread = 0x08,
};
constexpr std::uint8_t kFlatFolders = 0x01;
constexpr std::uint8_t kExported = 0x02;      // through the entry point the component calls
constexpr std::uint8_t kSpecMask = 0x0C;      // which name pattern chooses the entries
constexpr std::uint8_t kNamedPending = 0x10;  // pending files named from the start
// The patterns a caller gives: every name, an extension, a folder's names, one letter and more.
const char* const kSpecs[] = {"*.*", "*.bmp", "texture\\*", "?*"};

std::uint8_t gRun = 0;

std::int32_t UNZ_CALLCONV Answer(UnzipCallbackRecord* record) {
  if (record->ActionCode == kUnzOverwrite) record->SizeValue = (gRun & kKeepOnQuestion) ? 0 : 1;
  if (record->ActionCode == kUnzCrcError) {
    record->AuxValue = (gRun & kDropAfterCrc) ? 0 : kUnzCrcKeep;
  }
  if (record->ActionCode == kUnzPassword) {
    std::strcpy(record->TextBuffer, "secret");
    record->AuxValue = 1;
  }
  return 0;
}

void RunOnce(const std::string& archive, const std::string& root, std::uint8_t run,
             std::uint8_t password, std::uint8_t folders) {
  gRun = run;
  std::string spec = kSpecs[(folders & kSpecMask) >> 2];
  char secret[] = "secret";
  char wrong[] = "wrong";
  FileSpecRecord record{};
  record.Spec = spec.data();
  UnzipParamBlock block;
  std::memset(&block, 0, sizeof block);
  block.Header.CallerVersion = 160;
  block.Header.CallbackRoutine = &Answer;
  block.Header.ArchiveName = const_cast<char*>(archive.c_str());
  switch (password & kPasswordMask) {
    case 0:
      block.Header.PasswordText = secret;
      break;
    case 2:
      block.Header.PasswordText = wrong;
      break;
    case 3:
      block.PasswordRequests = 1;
      break;
  }
  auto flag = [](bool on) { return on ? kUnzTrue : kUnzFalse; };
  block.Header.TestFlag = flag(run & kTest);
  block.Header.FreshenFlag = flag(run & kFreshen);
  block.Header.UpdateFlag = flag(run & kUpdate);
  block.Header.OverwriteFlag = flag(!(run & kAskOverwrite));
  block.Header.DirNamesFlag = flag(!(folders & kFlatFolders));
  block.Header.SpecCount = 1;
  block.SpecRecords = &record;
  block.RootFolder = const_cast<char*>(root.c_str());
  block.CheckValue = kUnzCheckValue;
  unzlib::UseNamedPendingFilesOnly((folders & kNamedPending) != 0);
  if (folders & kExported) {
    fuzzing::RunExported(block);
  } else {
    fuzzing::RunLibrary(block, (password & kStreamed) != 0, (password & kOneThread) != 0);
  }
}

// An entry's uncompressed size, from its Zip64 extra field where the header's word says so.
std::uint64_t SizeOf(const zip::ZipDirEntry& entry) {
  if (entry.UnpackedSize != 0xFFFFFFFFu || !entry.ExtraField) return entry.UnpackedSize;
  using namespace zipformat;
  const std::uint8_t* extra = entry.ExtraField;
  for (std::size_t at = 0; at + kExtraHeaderSize <= entry.ExtraLength;) {
    std::uint16_t id = Get16(extra + at);
    std::uint16_t length = Get16(extra + at + 2);
    if (id == kZip64ExtraId && length >= 8 && at + kExtraHeaderSize + 8 <= entry.ExtraLength) {
      return Get64(extra + at + kExtraHeaderSize);
    }
    at += kExtraHeaderSize + length;
  }
  return entry.UnpackedSize;
}

// A name as the library makes its path: "." and empty parts dropped, letters folded.
std::string PathOf(const std::string& name) {
  std::string path;
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t end = std::min(name.find('/', at), name.size());
    std::string part = name.substr(at, end - at);
    if (!part.empty() && part != ".") path += (path.empty() ? "" : "/") + part;
    at = end + 1;
  }
  return os::AsciiLowered(path);
}

// The key of entries listed by their size alone: no path is empty.
constexpr char kSizeOnly[] = "";

// The files the component's directory lists, by the name the library gives them (folded, with
// '/' between parts): their sizes.
// With flat folders, by the name's last part.
std::multimap<std::string, std::uint64_t> Listed(const std::string& archive, bool flat,
                                                 bool& read) {
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.CodePage = zip::cpNone;  // the names as they stand; the library reads them itself
  z.SetZipFileName(fuzzing::Backslashed(archive));
  read = !z.ZipFileName().empty() && z.LastDiskNumber == 0;
  std::multimap<std::string, std::uint64_t> listed;
  for (const zip::ZipDirEntry& entry : z.Entries) {
    std::string name(entry.Name);
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    // UTF-8 where the component takes the name for it (the flag, a Unicode Path field, a Unix
    // host's UTF-8), otherwise code page 437, as the library reads them. Code page 437 draws the
    // control bytes and DEL as symbols, which the OEM conversion leaves: such a name is listed
    // by its size alone.
    bool oem = !entry.Utf8Name;
    bool drawn = oem && std::any_of(name.begin(), name.end(), [](char c) {
                   return (c > 0 && static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
                 });
    if (oem) name = os::OemToAnsi(name);
    std::string path = PathOf(name);
    if (flat) path = path.substr(path.find_last_of('/') + 1);
    listed.emplace(drawn ? kSizeOnly : path, SizeOf(entry));
  }
  return listed;
}

bool IsListed(const std::multimap<std::string, std::uint64_t>& listed, const std::string& name,
              std::uint64_t size) {
  for (const std::string& key : {PathOf(name), std::string(kSizeOnly)}) {
    auto [from, to] = listed.equal_range(key);
    for (auto it = from; it != to; ++it) {
      if (it->second == size) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::uint8_t run = data[0];
  std::uint8_t password = data[1];
  std::uint8_t folders = data[2];
  std::string archive = fuzzing::Write("archive.zip", data + 3, size - 3);
  fs::path target = fuzzing::Scratch() / "target";
  fs::create_directories(target);
  std::string root = target.string();
  if (run & kTwice) RunOnce(archive, root, 0, password, folders);
  RunOnce(archive, root, run, password, folders);
  for (const auto& entry : fs::directory_iterator(fuzzing::Scratch())) {
    std::string name = entry.path().filename().string();
    if (name != "archive.zip" && name != "target") std::abort();
  }
  bool read = false;
  std::multimap<std::string, std::uint64_t> listed =
      Listed(archive, (folders & kFlatFolders) != 0, read);
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (entry.is_symlink()) std::abort();
    if (!entry.is_regular_file()) continue;
    // A pending file left behind is half-written; a folder of such a name is an entry's.
    std::string name = entry.path().filename().string();
    if (unzlib::IsTemporaryName(name)) std::abort();
    std::string relative = fs::relative(entry.path(), target).generic_string();
    if (read && !IsListed(listed, relative, entry.file_size())) std::abort();
  }
  fs::remove_all(target);
  return 0;
}
