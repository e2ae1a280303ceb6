// ziparch: a command-line tool over the archive component, for looking into an archive.
#include <cstdio>
#include <cstring>
#include <string>

#include "os/Env.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "zip/ZipArch.h"

namespace {

constexpr char kUsage[] =
    "usage: ziparch list ARCHIVE\n"
    "\n"
    "Reads the archive's central directory as the installer does and prints it.\n"
    "\n"
    "  list ARCHIVE   prints \"entries: N\", then one line per entry: name, compressed\n"
    "                 size, uncompressed size, CRC-32 (eight hex digits) and method,\n"
    "                 separated by tabs. For a disk set give the last part\n"
    "                 (name003.zip of name001.zip ... name003.zip).\n"
    "  --help         shows this text.\n"
    "\n"
    "Every message of the component goes to standard error as \"message ID: TEXT\", with\n"
    "its line breaks written as blanks; control characters in names and messages are\n"
    "written as '?'. The exit code is 0 when the directory was read,\n"
    "1 when it could not be, 2 for a wrong command line.\n";

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Names come from the archive: control characters would steer the terminal.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

int List(const std::string& archive) {
  std::string path = os::FromNativePath(archive);
  os::Env& env = *os::Env::Default();
  if (os::IsExistingFolder(env, path)) {
    std::fprintf(stderr, "ziparch: %s: is a folder, not an archive\n", archive.c_str());
    return 1;
  }
  if (!os::IsExistingFile(env, path)) {
    std::fprintf(stderr, "ziparch: %s: no such file\n", archive.c_str());
    return 1;
  }
  zip::TZipArchiver archiver(nullptr);
  archiver.Unattended = true;
  archiver.OnMessage = [&archiver](ui::TObject*, std::int32_t, const std::string& text) {
    std::fprintf(stderr, "message %d: %s\n", archiver.LastErrorCode,
                 Printable(OneLine(text)).c_str());
  };
  archiver.SetZipFileName(path);
  if (archiver.ZipFileName().empty()) return 1;
  std::printf("entries: %d\n", archiver.EntryCount());
  for (const auto& entry : archiver.Entries) {
    std::printf("%s\t%u\t%u\t%08x\t%u\n", Printable(entry->Name).c_str(), entry->PackedSize,
                entry->UnpackedSize, entry->Crc32, entry->Method);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
  std::fputs(kUsage, stderr);
  return 2;
}
