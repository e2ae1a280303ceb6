// ziparch: a command-line tool over the archive component, for looking into an archive and
// joining a disk set.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProgressLine.h"
#include "abi/UnzCodes.h"
#include "os/CodePages.h"
#include "os/Console.h"
#include "os/Env.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "os/ProgramFolder.h"
#include "os/TimeZone.h"
#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace {

constexpr char kUsage[] =
    "usage: ziparch list ARCHIVE\n"
    "       ziparch join ARCHIVE FOLDER\n"
    "       ziparch extract ARCHIVE FOLDER [--overwrite] [--dirnames] [--freshen] [--update]\n"
    "                       [--test] [--password-file FILE] [--library-folder DIR] [SPEC...]\n"
    "\n"
    "Works on archives as the installer does.\n"
    "\n"
    "  list ARCHIVE   reads the archive's central directory and prints \"entries: N\", then\n"
    "                 one line per entry: name, compressed size, uncompressed size, CRC-32\n"
    "                 (eight hex digits) and method, separated by tabs; then, when the\n"
    "                 directory holds records without a file name (folders, or no name at\n"
    "                 all), which extraction makes no file of, \"without a file name: N\".\n"
    "  join ARCHIVE FOLDER\n"
    "                 joins a disk set into one new archive in FOLDER and prints its path.\n"
    "                 On a terminal a progress line shows how far the join has come.\n"
    "  extract ARCHIVE FOLDER ...\n"
    "                 extracts the entries that match the SPECs (\"*.*\" when none is given)\n"
    "                 into FOLDER through the unzip library UNZLIB.DLL, which is taken from\n"
    "                 the tool's own folder unless --library-folder names another, and prints\n"
    "                 \"extracted: N\". --overwrite replaces existing files, --dirnames keeps\n"
    "                 the entries' folders, --freshen and --update extract only files newer\n"
    "                 than those there, --test checks the entries and writes nothing. A\n"
    "                 password is read from the first line of FILE, or asked on the terminal\n"
    "                 without echo when an entry needs one; never give it on the command line.\n"
    "                 Ctrl-C stops the extraction: the file in work is dropped, the exit code\n"
    "                 is 1.\n"
    "  --help         shows this text.\n"
    "\n"
    "For a disk set give the last part (name003.zip of name001.zip ... name003.zip), or on a\n"
    "removable drive the name that every disk carries.\n"
    "\n"
    "Every message of the component goes to standard error as \"message ID: TEXT\", with\n"
    "its line breaks written as blanks; control characters in names and messages are\n"
    "written as '?'. The exit code is 0 when the command succeeded, 3 when every file\n"
    "was extracted with a warning (data around the archive, a link left out; unzip's 1),\n"
    "1 when it failed (no file is left half-written then; the files that were whole stay),\n"
    "2 for a wrong command line.\n";

// printf's formatting, written through the console's way of showing UTF-8.
[[gnu::format(printf, 2, 3)]] void Say(os::Stream stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(text.size() - 1);
  os::WriteText(stream, text);
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Names come from the archive: control characters would steer the terminal. C0, DEL and the
// C1 characters U+0080 to U+009F (two bytes in UTF-8) become one '?' each; the text from
// `from` on is the one looked at.
// Whether any of the eight bytes is below 0x20, DEL or 0xC2 (the lead byte of a C1 character):
// each test sets the top bit of the bytes it finds, without a branch per byte.
bool SuspectWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  auto zeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w & kTops; };
  // Bytes below 0x20: their top bit clear, and their low seven bits plus 0x60 below 0x80.
  std::uint64_t below = ~((word & ~kTops) + (0x80 - 0x20) * kOnes) & ~word & kTops;
  return below != 0 || zeroByte(word ^ (0x7F * kOnes)) != 0 || zeroByte(word ^ (0xC2 * kOnes)) != 0;
}

void MakePrintable(std::string& text, std::size_t from = 0) {
  // Most names hold none of them: a word at a time tells.
  bool suspect = false;
  std::size_t i = from;
  for (; !suspect && i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    suspect = SuspectWord(word);
  }
  for (; !suspect && i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    suspect = c < 0x20 || c == 0x7F || c == 0xC2;
  }
  if (!suspect) return;
  std::size_t out = from;
  for (std::size_t in = from; in < text.size(); ++in, ++out) {
    unsigned char c = static_cast<unsigned char>(text[in]);
    bool c1 = c == 0xC2 && in + 1 < text.size() &&
              static_cast<unsigned char>(text[in + 1]) >= 0x80 &&
              static_cast<unsigned char>(text[in + 1]) <= 0x9F;
    if (c1) ++in;
    text[out] = c < 0x20 || c == 0x7F || c1 ? '?' : text[in];
  }
  text.resize(out);
}

std::string Printable(std::string text) {
  MakePrintable(text);
  return text;
}

// A message on standard error, on a line of its own beside a progress line.
void Print(std::int32_t id, const std::string& text) {
  if (ProgressLine* line = ProgressLine::Shown()) line->Clear();
  Say(os::Stream::Error, "message %d: %s\n", id, Printable(OneLine(text)).c_str());
}

// The component without windows, its messages on standard error.
std::unique_ptr<zip::TZipArchiver> Unattended() {
  auto archiver = std::make_unique<zip::TZipArchiver>(nullptr);
  zip::TZipArchiver* z = archiver.get();
  z->Unattended = true;
  z->OnMessage = [z](ui::TObject*, std::int32_t, const std::string& text) {
    Print(z->LastErrorCode, text);
  };
  return archiver;
}

// The path in the component's form when it names an existing file; reports why not.
bool ArchivePath(const std::string& archive, std::string& path) {
  path = os::FromNativePath(archive);
  os::Env& env = *os::Env::Default();
  if (os::IsExistingFolder(env, path)) {
    Say(os::Stream::Error, "ziparch: %s: is a folder, not an archive\n", archive.c_str());
    return false;
  }
  if (!os::IsExistingFile(env, path)) {
    Say(os::Stream::Error, "ziparch: %s: no such file\n", archive.c_str());
    return false;
  }
  return true;
}

// Lines gathered and written in large pieces: a directory can hold 65,535 entries.
class Output {
 public:
  ~Output() { Flush(); }
  void Text(const std::string& text) { buffer_ += text; }
  // A name from the archive, its control characters as '?'.
  void Name(std::string_view name) {
    std::size_t at = buffer_.size();
    buffer_ += name;
    MakePrintable(buffer_, at);
  }
  void Number(std::uint64_t value, int base = 10, int width = 0) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad) buffer_ += '0';
    buffer_.append(digits, end);
  }
  void Char(char c) {
    buffer_ += c;
    if (buffer_.size() >= kPiece) Flush();
  }
  void Flush() {
    os::WriteText(os::Stream::Out, buffer_);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  std::string buffer_;
};

// The name as extraction names the entry's file: one the component keeps as its host wrote it
// (a Unix zipper's), with bytes of the upper half that are not UTF-8 as written, is read in the
// OEM code page, as the library reads it.
std::string ShownName(const zip::TZipArchiver& archiver, const zip::ZipDirEntry& entry) {
  std::string name(entry.Name);
  bool kept = !zip::TZipArchiver::ConvertsTextOf(entry.VersionMadeBy >> 8,
                                                 entry.VersionMadeBy & 0xFF, archiver.CodePage);
  bool upper = std::any_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return kept && upper && !entry.Utf8Name ? os::OemToAnsi(name) : name;
}

int List(const std::string& archive) {
  std::string path;
  if (!ArchivePath(archive, path)) return 1;
  auto archiver = Unattended();
  archiver->SetZipFileName(path);
  if (archiver->ZipFileName().empty()) return 1;
  Output out;
  out.Text("entries: " + std::to_string(archiver->EntryCount()));
  out.Char('\n');
  for (const zip::ZipDirEntry& entry : archiver->Entries) {
    out.Name(ShownName(*archiver, entry));
    out.Char('\t');
    out.Number(entry.FullPackedSize);
    out.Char('\t');
    out.Number(entry.FullUnpackedSize);
    out.Char('\t');
    out.Number(entry.Crc32, 16, 8);
    out.Char('\t');
    out.Number(entry.Method);
    out.Char('\n');
  }
  // No record is left out without a word.
  if (archiver->DirOnlyCount > 0) {
    out.Text("without a file name: " + std::to_string(archiver->DirOnlyCount));
    out.Char('\n');
  }
  out.Flush();
  // The records go with the process: freeing tens of thousands of them one by one is time
  // the listing does not need. Kept where the process still reaches them.
  [[maybe_unused]] static zip::TZipArchiver* kept = nullptr;
  kept = archiver.release();
  return 0;
}

int Join(const std::string& archive, const std::string& folder) {
  std::string path;
  if (!ArchivePath(archive, path)) return 1;
  std::string target = os::FromNativePath(folder);
  if (!os::IsExistingFolder(*os::Env::Default(), target)) {
    Say(os::Stream::Error, "ziparch: %s: no such folder\n", folder.c_str());
    return 1;
  }
  auto archiver = Unattended();
  // A single archive needs no join: its own end record says it is disk 0 of 1.
  archiver->ReadFileName = path;
  zip::ZipEndRecord end{};
  bool single = archiver->LocateEndRecord(end, false) &&
                archiver->ReadDirectoryFigures(end).ThisDisk == 0 && !archiver->IsSpanned;
  archiver->InHandle.Close();
  archiver->IsSpanned = false;
  if (single) {
    Say(os::Stream::Error,
        "ziparch: %s: not a disk set, but an archive of its own; it needs no join\n",
        archive.c_str());
    return 1;
  }
  archiver->TempDir = target;
  // What the join copies is the progress line's to show; failures are printed.
  std::string copying = archiver->LookupMessage(10105, "Copying: ");
  zip::TZipArchiver* z = archiver.get();
  archiver->OnMessage = [z, copying](ui::TObject*, std::int32_t, const std::string& text) {
    if (text.rfind(copying, 0) != 0) Print(z->LastErrorCode, text);
  };
  std::unique_ptr<ProgressLine> progress;
  if (os::StandardErrorIsTerminal()) progress = std::make_unique<ProgressLine>(*archiver);
  std::string joined = zip::WithTrailingBackslash(target);
  std::int32_t result = archiver->JoinDiskSet(path, joined);
  progress.reset();
  if (result != 0) return 1;
  Say(os::Stream::Out, "%s\n", os::ToNativePath(joined).c_str());
  return 0;
}

// The exit code of a run that extracted every file and warned: unzip's 1, which is ours for a
// failure (tools/README.md).
constexpr int kExitWarned = 3;

// What the component reports of an archive it read anyway: data in front of it, behind it.
bool IsWarning(std::int32_t id) {
  return id == zip::kMsgDirectoryMoved || id == zip::kMsgDataAfterEndRecord;
}
// The library's skips that mean nothing failed: the file there was kept, not older, or not
// there to freshen. A link entry, never extracted, is a warning.
bool SkippedOnPurpose(zip::UnZipSkipTypes type) {
  unzlib::SkipCode code = unzlib::SkipCodeOf(static_cast<std::uint8_t>(type));
  return code == unzlib::kSkipExists || code == unzlib::kSkipNotNewer ||
         code == unzlib::kSkipNotThere;
}

// The options after the folder: flags, the password file, the library's folder and the file
// specifications. False for an option it does not know.
bool ReadExtractOptions(const std::vector<std::string>& argv, zip::TZipArchiver& z,
                        std::string& passwordFile) {
  const int argc = static_cast<int>(argv.size());
  for (int i = 4; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--overwrite") {
      z.ExtrOptions.Include(zip::ExtrOverWrite);
    } else if (option == "--dirnames") {
      z.ExtrOptions.Include(zip::ExtrDirNames);
    } else if (option == "--freshen") {
      z.ExtrOptions.Include(zip::ExtrFreshen);
    } else if (option == "--update") {
      z.ExtrOptions.Include(zip::ExtrUpdate);
    } else if (option == "--test") {
      z.ExtrOptions.Include(zip::ExtrTest);
    } else if ((option == "--password-file" || option == "--library-folder") && i + 1 < argc) {
      std::string value = argv[++i];
      if (option == "--password-file") {
        passwordFile = value;
      } else {
        z.SetDLLDirectory(os::FromNativePath(value));
      }
    } else if (option.rfind("--", 0) == 0) {
      return false;
    } else {
      z.FSpecArgs().push_back(option);
    }
  }
  if (z.FSpecArgs().empty()) z.FSpecArgs().push_back("*.*");
  return true;
}

// The password: the first line of the file given, else asked at the terminal for each entry
// that needs one. False when the file cannot be read.
bool SetUpPassword(zip::TZipArchiver& z, const std::string& passwordFile) {
  if (!passwordFile.empty()) {
    std::string text;
    if (!os::ReadWholeFile(*os::Env::Default(), os::FromNativePath(passwordFile), text)) {
      Say(os::Stream::Error, "ziparch: %s: cannot be read\n", passwordFile.c_str());
      return false;
    }
    z.Password =
        zip::CutOnCharacter(text.substr(0, text.find_first_of("\r\n")), zip::kPasswordSettingLimit);
  } else if (os::StandardInputIsTerminal()) {
    z.OnPasswordError = [](ui::TObject*, bool, std::string& password, const std::string& name,
                           std::uint32_t&, zip::TPasswordButton& action) {
      if (!os::ReadHiddenLine("password for " + Printable(name) + ": ", password) ||
          password.empty()) {
        action = zip::pbCancel;
      }
    };
  }
  return true;
}

// What an extraction tells: anything the component or the library reports as failed makes
// the run fail, a warning (data around the archive, a link left out) makes it warn; that no
// password can be had matters only where an entry is encrypted, and is said once; the files
// kept because they were there.
struct ExtractWatch {
  bool failed = false;
  bool warned = false;
  bool encrypted = false;
  bool toldNoPassword = false;
  std::int32_t kept = 0;

  void Attach(zip::TZipArchiver& z) {
    z.OnMessage = [this, &z](ui::TObject*, std::int32_t code, const std::string& text) {
      std::int32_t id = z.LastErrorCode;
      z.LastErrorCode = 0;
      // A note of neither code nor message is progress: the join copying each entry.
      if (code == 0 && id == 0) return;
      if (code == 0 && id == zip::kMsgNoPasswordForUnattended) {
        if (!encrypted || toldNoPassword) return;
        toldNoPassword = true;
      } else if ((code == 0 && IsWarning(id)) || code == unzlib::kSkipLink) {
        warned = true;
      } else if (code != 0 || id >= 10000) {
        failed = true;
      }
      Print(code != 0 ? code : id, text);
    };
    z.OnExtractSkipped = [this](ui::TObject*, const std::string&, zip::UnZipSkipTypes type,
                                std::int32_t) {
      unzlib::SkipCode code = unzlib::SkipCodeOf(static_cast<std::uint8_t>(type));
      if (code == unzlib::kSkipExists) ++kept;
      if (code == unzlib::kSkipLink) {
        warned = true;
      } else if (!SkippedOnPurpose(type)) {
        failed = true;
      }
    };
  }
};

// The run with its progress line; Ctrl-C or a request to terminate stops it at the library's
// next call: the entry in work is dropped, and no pending file stays behind. False when it
// was interrupted.
bool RunUntilInterrupted(zip::TZipArchiver& z) {
  std::unique_ptr<ProgressLine> progress;
  if (os::StandardErrorIsTerminal()) progress = std::make_unique<ProgressLine>(z);
  os::CatchInterrupts();
  zip::TProgressEvent shown = z.OnProgress;
  z.OnProgress = [&z, shown](ui::TObject* sender, zip::ProgressType type, const std::string& name,
                             std::int32_t size) {
    if (os::Interrupted()) z.CancelRequested = true;
    if (shown) shown(sender, type, name, size);
  };
  z.RunExtract();
  progress.reset();
  if (!os::Interrupted()) return true;
  Say(os::Stream::Error, "ziparch: interrupted; the file in work was dropped\n");
  return false;
}

int Extract(const std::vector<std::string>& argv) {
  std::string path;
  if (!ArchivePath(argv[2], path)) return 1;
  std::string folder = os::FromNativePath(argv[3]);
  auto archiver = Unattended();
  zip::TZipArchiver& z = *archiver;
  z.SetDLLDirectory(os::ProgramFolder());
  std::string passwordFile;
  if (!ReadExtractOptions(argv, z, passwordFile)) {
    os::WriteText(os::Stream::Error, kUsage);
    return 2;
  }
  if (!os::IsExistingFolder(*os::Env::Default(), folder)) {
    Say(os::Stream::Error, "ziparch: %s: no such folder\n", argv[3].c_str());
    return 1;
  }
  z.ExtrBaseDir = folder;
  if (!SetUpPassword(z, passwordFile)) return 1;
  ExtractWatch watch;
  watch.Attach(z);
  z.SetZipFileName(path);
  if (z.ZipFileName().empty()) return 1;
  for (const zip::ZipDirEntry& entry : z.Entries)
    watch.encrypted = watch.encrypted || entry.IsEncrypted;
  if (!RunUntilInterrupted(z)) watch.failed = true;
  if (watch.kept > 0) {
    Say(os::Stream::Error, "ziparch: %d %s and %s kept; --overwrite replaces them\n", watch.kept,
        watch.kept == 1 ? "file exists" : "files exist", watch.kept == 1 ? "was" : "were");
  }
  Say(os::Stream::Out, "extracted: %d\n", z.SuccessCount);
  if (watch.failed) return 1;
  return watch.warned ? kExitWarned : 0;
}

}  // namespace

int main(int argc, char** argv) {
  os::ReadTimeZoneOnce();
  const std::vector<std::string> args = os::CommandLineArguments(argc, argv);
  argc = static_cast<int>(args.size());
  if (argc == 2 && args[1] == "--help") {
    os::WriteText(os::Stream::Out, kUsage);
    return 0;
  }
  if (argc == 3 && args[1] == "list") return List(args[2]);
  if (argc == 4 && args[1] == "join") return Join(args[2], args[3]);
  if (argc >= 4 && args[1] == "extract") return Extract(args);
  os::WriteText(os::Stream::Error, kUsage);
  return 2;
}
