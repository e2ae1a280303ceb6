// The unzip library on arbitrary archives: after each input nothing was written outside the
// target folder, no file is left half-written, and every file written is one that the
// component's reading of the archive lists, at its listed size.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "FuzzFolder.h"
#include "abi/UnzLib.h"
#include "abi/ZipFormat.h"
#include "os/AsciiCase.h"
#include "os/CodePages.h"
#include "unzlib/TargetFolder.h"
#include "zip/ZipArch.h"

extern "C" std::int32_t UNZ_CALLCONV UnzLibExec(void* block);

namespace {

namespace fs = std::filesystem;

std::int32_t UNZ_CALLCONV Answer(UnzipCallbackRecord* record) {
  // Overwrite and keep after a CRC error, so every path of the library runs.
  if (record->ActionCode == kUnzOverwrite) record->SizeValue = 1;
  if (record->ActionCode == kUnzCrcError) record->AuxValue = kUnzCrcKeep;
  return 0;
}

// An entry's uncompressed size, from its Zip64 extra field where the header's word says so.
std::uint64_t SizeOf(const zip::ZipDirEntry& entry) {
  if (entry.UnpackedSize != 0xFFFFFFFFu || !entry.ExtraField) return entry.UnpackedSize;
  using namespace zipformat;
  const std::uint8_t* extra = entry.ExtraField.get();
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
std::multimap<std::string, std::uint64_t> Listed(const std::string& archive, bool& read) {
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.CodePage = zip::cpNone;  // the names as they stand; the library reads them itself
  z.SetZipFileName(fuzzing::Backslashed(archive));
  read = !z.ZipFileName().empty() && z.LastDiskNumber == 0;
  std::multimap<std::string, std::uint64_t> listed;
  for (const auto& entry : z.Entries) {
    std::string name = entry->Name;
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    // UTF-8 when the entry says so, otherwise code page 437, as the library reads them. Code
    // page 437 draws the control bytes and DEL as symbols, which the OEM conversion leaves: such a
    // name is listed by its size alone.
    bool oem = (entry->GeneralFlags & zipformat::kFlagUtf8) == 0;
    bool drawn = oem && std::any_of(name.begin(), name.end(), [](char c) {
                   return (c > 0 && static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
                 });
    if (oem) name = os::OemToAnsi(name);
    listed.emplace(drawn ? kSizeOnly : PathOf(name), SizeOf(*entry));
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
  bool read = false;
  std::multimap<std::string, std::uint64_t> listed = Listed(archive, read);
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
