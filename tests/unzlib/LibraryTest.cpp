#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <random>

#include <zip.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "Commands.h"
#include "ExportedNames.h"
#include "HeldFile.h"
#include "LibraryRun.h"
#include "PeakMemory.h"
#include "TempFolder.h"
#include "TextureBytes.h"
#include "ZipBuilder.h"
#include "unzlib/Names.h"
#include "unzlib/TargetFolder.h"

namespace {

using testing_support::LibraryCall;
using testing_support::LibraryRun;
using testing_support::Paint;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempFolder;
using testing_support::Utf8;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

namespace fs = std::filesystem;

class Library : public ::testing::Test {
 protected:
  Library() { fs::create_directory(Target()); }
  fs::path Target() const { return folder.path() / "target"; }
  std::string Archive(const ZipBuilder& builder, const std::string& name = "files.zip") {
    WriteFile(folder.path() / name, builder.Build());
    return (folder.path() / name).string();
  }
  LibraryRun Run(const std::string& archive, std::vector<std::string> specs = {"*.*"}) {
    return LibraryRun(archive, Target().string(), std::move(specs));
  }
  testing_support::CommandRun Shell(const std::string& command) {
    return RunCommand("cd " + Quoted(folder.path().string()) + " && " + command + " 2>&1");
  }
  // Every file below a folder, with its content.
  static std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_symlink()) {
        files[Utf8(fs::relative(entry.path(), root))] = "-> " + Utf8(fs::read_symlink(entry));
      } else if (entry.is_regular_file()) {
        files[Utf8(fs::relative(entry.path(), root))] = ReadFile(entry.path());
      }
    }
    return files;
  }

  TempFolder folder;
};

ZipBuilder Textures() {
  ZipBuilder builder;
  builder.Add("texture/fuselage.bmp", std::string(1'100'000, 'f'))
      .Add("texture/wing.bmp", "wing")
      .Add("texture.cfg", "[fltsim]\r\n");
  builder.entries[0].deflated = true;
  return builder;
}

TEST_F(Library, AnswersItsVersionAndExportsOnlyItsTwoEntryPoints) {
  EXPECT_EQ(GetUnzLibVersion(), 160);
  testing_support::CommandRun symbols =
      RunCommand(testing_support::ExportedNamesCommand(Quoted(UNZLIB)));
  ASSERT_EQ(symbols.status, 0);
  EXPECT_EQ(symbols.out, "GetUnzLibVersion\nUnzLibExec\n");
}

TEST_F(Library, APlainArchiveIsReportedInOrder) {
  LibraryRun run = Run(Archive(Textures()));
  EXPECT_EQ(run.Exec(), 3);
  std::vector<LibraryCall> expected = {
      {kUnzEntryTotal, "", 0, 3},
      {kUnzByteTotal, "", 0, 1'100'000 + 4 + 10},
      {kUnzEntryStart, "texture/fuselage.bmp", 0, 1'100'000},
      {kUnzAdvance, "", 0, 1'048'576},
      {kUnzAdvance, "", 0, 1'100'000 - 1'048'576},
      {kUnzEntryStart, "texture/wing.bmp", 0, 4},
      {kUnzAdvance, "", 0, 4},
      {kUnzEntryStart, "texture.cfg", 0, 10},
      {kUnzAdvance, "", 0, 10},
      {kUnzRunEnd, "", 0, 0},
  };
  EXPECT_EQ(run.calls, expected);
  // Without folders only the file names count.
  EXPECT_EQ(Files(Target()),
            (std::map<std::string, std::string>{{"fuselage.bmp", std::string(1'100'000, 'f')},
                                                {"wing.bmp", "wing"},
                                                {"texture.cfg", "[fltsim]\r\n"}}));
  EXPECT_EQ(fs::status(Target() / "wing.bmp").permissions() &
                (fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit),
            fs::perms::none);
}

TEST_F(Library, FoldersAreKeptWithDirNamesAndSpecsChooseEntries) {
  ZipBuilder builder = Textures();
  builder.Add("empty/", "");
  LibraryRun run = Run(Archive(builder));
  run.block.Header.DirNamesFlag = kUnzTrue;
  EXPECT_EQ(run.Exec(), 3);
  EXPECT_TRUE(run.Of(kUnzSkipped).empty());
  EXPECT_TRUE(fs::is_regular_file(Target() / "texture" / "fuselage.bmp"));
  EXPECT_TRUE(fs::is_directory(Target() / "empty"));
  EXPECT_TRUE(fs::is_regular_file(Target() / "texture.cfg"));
  struct Case {
    std::vector<std::string> specs;
    int count;
  } cases[] = {
      {{"*.BMP"}, 2},
      {{"texture\\w?ng.bmp"}, 1},
      {{"*.cfg", "*wing*"}, 2},
      {{"none"}, 0},
      {{"*"}, 3},
      {{"*.*"}, 3},
  };
  for (const Case& c : cases) {
    fs::remove_all(Target());
    fs::create_directory(Target());
    LibraryRun chosen = Run(Archive(Textures()), c.specs);
    EXPECT_EQ(chosen.Exec(), c.count) << c.specs[0];
  }
}

// Tiny files cost only the calls they need: none asks the system to reserve its room, which
// its one write takes; a file larger than a write's piece is reserved once.
TEST_F(Library, OnlyALargeFileHasItsRoomReservedAhead) {
  ZipBuilder builder;
  for (int i = 0; i < 30; ++i) builder.Add("t" + std::to_string(i) + ".cfg", std::string(40, 'x'));
  builder.Add("kv7_t.bmp", std::string(3 << 20, 'k'));
  std::string archive = Archive(builder);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    fs::remove_all(Target());
    fs::create_directory(Target());
    std::size_t before = unzlib::PendingFile::Reservations();
    LibraryRun run = Run(archive);
    EXPECT_EQ(run.ExecWith({.threads = threads}).result, 31);
    EXPECT_EQ(unzlib::PendingFile::Reservations() - before, 1u);
  }
}

// Tiny files go to the workers as well, which write them ahead while the run's thread names
// them; a worker waits for fewer pending files once in a while, not once a file. Files tested
// only are not worth a hand-over.
TEST_F(Library, WorkersWriteTinyFilesAheadAndWaitOnceInAWhile) {
  constexpr int kFiles = 2000;
  ZipBuilder builder;
  for (int i = 0; i < kFiles; ++i) {
    builder.Add("tiny/t" + std::to_string(i) + ".cfg", std::string(4 + i % 200, 'a' + i % 26), 3);
  }
  std::string archive = Archive(builder);
  for (bool test : {false, true}) {
    SCOPED_TRACE(test ? "tested" : "extracted");
    LibraryRun run = Run(archive);
    run.block.Header.DirNamesFlag = kUnzTrue;
    run.block.Header.TestFlag = test ? kUnzTrue : kUnzFalse;
    LibraryRun::Shape shape = run.ExecWith({.threads = 4});
    EXPECT_EQ(shape.result, kFiles);
    if (test) {
      EXPECT_EQ(shape.decodedAhead, 0u);
      continue;
    }
    EXPECT_EQ(shape.decodedAhead, static_cast<std::size_t>(kFiles));
    EXPECT_LE(shape.workerWaits, static_cast<std::size_t>(kFiles / 4));
    EXPECT_EQ(ReadFile(Target() / "tiny" / "t1999.cfg"),
              std::string(4 + 1999 % 200, 'a' + 1999 % 26));
  }
}

// A file of the entry's name that appears in the folder while the entry is written (after the
// folder was looked at) is asked about as one that was there before, and kept unless the
// answer or the flag says to replace it.
TEST_F(Library, AFileThatAppearsDuringTheRunIsAskedAboutAsOneThatWasThere) {
  ZipBuilder builder;
  builder.Add("wing.bmp", std::string(3 << 20, 'w'));
  std::string archive = Archive(builder);
  struct Case {
    const char* name;
    bool flag;
    std::int32_t answer;  // the component's SizeValue, -1 for none
    bool replaced;
    int questions;
  } cases[] = {
      {"no answer", false, -1, false, 1},
      {"answered yes", false, 1, true, 1},
      {"the flag", true, -1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Target() / "wing.bmp");
    LibraryRun run = Run(archive);
    run.block.Header.OverwriteFlag = c.flag ? kUnzTrue : kUnzFalse;
    bool made = false;
    run.answer = [&](UnzipCallbackRecord& record) {
      // The entry is being written: the simmer's file comes now.
      if (record.ActionCode == kUnzAdvance && !made) {
        WriteFile(Target() / "wing.bmp", "the simmer's wing");
        made = true;
      }
      if (record.ActionCode == kUnzOverwrite && c.answer >= 0) record.SizeValue = c.answer;
      return 0;
    };
    run.ExecWith({.memoryBound = 0, .threads = 1});
    ASSERT_TRUE(made);
    EXPECT_EQ(ReadFile(Target() / "wing.bmp"),
              c.replaced ? std::string(3 << 20, 'w') : "the simmer's wing");
    EXPECT_EQ(static_cast<int>(run.Of(kUnzOverwrite).size()), c.questions);
    if (!c.replaced) {
      EXPECT_EQ(run.Of(kUnzSkipped), (std::vector<LibraryCall>{{kUnzSkipped, "wing.bmp", 2, 2}}));
    }
    // No pending file is left beside it.
    std::size_t files = 0;
    for (auto& entry : fs::directory_iterator(Target())) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
  }
}

TEST_F(Library, AnExistingFileIsKeptUnlessTheComponentOrTheFlagSaysOverwrite) {
  WriteFile(Target() / "wing.bmp", "old wing");
  std::string archive = Archive(Textures());
  struct Case {
    const char* name;
    bool flag;
    std::int32_t answer;  // the component's SizeValue, -1 for none
    std::string after;
    int questions;
  } cases[] = {
      {"no answer", false, -1, "old wing", 1},
      {"answered no", false, 0, "old wing", 1},
      {"answered yes", false, 1, "wing", 1},
      {"the flag", true, -1, "wing", 0},
  };
  for (const Case& c : cases) {
    WriteFile(Target() / "wing.bmp", "old wing");
    LibraryRun run = Run(archive, {"*wing*"});
    run.block.Header.OverwriteFlag = c.flag ? kUnzTrue : kUnzFalse;
    run.answer = [&](UnzipCallbackRecord& record) {
      if (record.ActionCode == kUnzOverwrite && c.answer >= 0) record.SizeValue = c.answer;
      return 0;
    };
    EXPECT_EQ(run.Exec(), c.after == "wing" ? 1 : 0) << c.name;
    EXPECT_EQ(ReadFile(Target() / "wing.bmp"), c.after) << c.name;
    std::vector<LibraryCall> questions = run.Of(kUnzOverwrite);
    ASSERT_EQ(static_cast<int>(questions.size()), c.questions) << c.name;
    if (c.questions == 1) {
      EXPECT_EQ(questions[0].text, "texture/wing.bmp");
      EXPECT_EQ(questions[0].aux & 0xFFFF, 1);  // the entry's index
      EXPECT_EQ(questions[0].size, 0);
    }
    if (c.after != "wing") {
      EXPECT_EQ(run.Of(kUnzSkipped),
                (std::vector<LibraryCall>{{kUnzSkipped, "texture/wing.bmp", 2, 2}}));
    }
  }
}

// Where no unnamed file can be made (no O_TMPFILE on the file system, as on Windows), each
// pending file takes a temporary name: new files and replaced ones come out, on workers too, a
// damaged one replaces nothing, and no temporary name stays.
TEST_F(Library, PendingFilesNamedFromTheStartComeOutAndNoneStays) {
  struct NamedOnly {
    NamedOnly() { unzlib::UseNamedPendingFilesOnly(true); }
    ~NamedOnly() { unzlib::UseNamedPendingFilesOnly(false); }
  } named;
  fs::create_directories(Target() / "texture");
  WriteFile(Target() / "texture" / "wing.bmp", "old wing");
  WriteFile(Target() / "texture" / "tail.bmp", "old tail");
  ZipBuilder builder;
  builder.Add("texture/wing.bmp", "wing", 3)
      .Add("texture/tail.bmp", "tail", 3)
      .Add("texture/fuselage.bmp", Paint(3 << 20, 4), 3)
      .Add("texture.cfg", "[fltsim]", 3);
  std::string bytes = builder.Build();
  bytes[bytes.find("tail", bytes.find("texture/tail.bmp") + 16)] = 'T';
  WriteFile(folder.path() / "named.zip", bytes);
  LibraryRun run = Run((folder.path() / "named.zip").string());
  run.block.Header.OverwriteFlag = kUnzTrue;
  run.block.Header.DirNamesFlag = kUnzTrue;
  run.answer = [](UnzipCallbackRecord& record) {
    if (record.ActionCode == kUnzCrcError) record.AuxValue = 0;
    return 0;
  };
  EXPECT_EQ(run.ExecWith({.threads = 3}).result, 3);
  std::map<std::string, std::string> files = Files(Target());
  EXPECT_EQ(files["texture/wing.bmp"], "wing");
  EXPECT_EQ(files["texture/tail.bmp"], "old tail");
  EXPECT_EQ(files["texture/fuselage.bmp"], Paint(3 << 20, 4));
  EXPECT_EQ(files.size(), 4u) << "no temporary name stays";
}

TEST_F(Library, ACrcMismatchNeverReplacesTheFileThereUnlessTheComponentKeepsIt) {
  ZipBuilder builder = Textures();
  std::string bytes = builder.Build();
  // Damage one byte of the stored wing.
  std::size_t at = bytes.find("wing", bytes.find("texture/wing.bmp") + 16);
  bytes[at] = 'W';
  WriteFile(folder.path() / "bad.zip", bytes);
  for (std::int32_t keep : {2, 1}) {
    WriteFile(Target() / "wing.bmp", "old wing");
    LibraryRun run = Run((folder.path() / "bad.zip").string(), {"*wing*"});
    run.block.Header.OverwriteFlag = kUnzTrue;
    run.answer = [&](UnzipCallbackRecord& record) {
      if (record.ActionCode == kUnzCrcError) record.AuxValue = keep;
      return 0;
    };
    EXPECT_EQ(run.Exec(), keep == 1 ? 1 : 0);
    std::vector<LibraryCall> crc = run.Of(kUnzCrcError);
    ASSERT_EQ(crc.size(), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(crc[0].aux), testing_support::Crc32Of("Wing"));
    EXPECT_EQ(static_cast<std::uint32_t>(crc[0].size), testing_support::Crc32Of("wing"));
    EXPECT_EQ(ReadFile(Target() / "wing.bmp"), keep == 1 ? "Wing" : "old wing");
    EXPECT_EQ(Files(Target()).size(), 1u);  // no temporary file left behind
  }
}

TEST_F(Library, FreshenAndUpdateGoByTheEntriesTimes) {
  std::string archive = Archive(Textures());  // entries of 2025-01-01
  auto setTime = [](const fs::path& path, int year) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mday = 1;
    when.tm_isdst = -1;
    testing_support::SetModified(path, std::mktime(&when));
  };
  struct Case {
    const char* name;
    bool freshen;
    bool update;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"freshen: only the older file there",
       true,
       false,
       {{"wing.bmp", "wing"}, {"texture.cfg", "new cfg"}}},
      {"update: older and missing ones",
       false,
       true,
       {{"wing.bmp", "wing"},
        {"texture.cfg", "new cfg"},
        {"fuselage.bmp", std::string(1'100'000, 'f')}}},
      {"both: update wins",
       true,
       true,
       {{"wing.bmp", "wing"},
        {"texture.cfg", "new cfg"},
        {"fuselage.bmp", std::string(1'100'000, 'f')}}},
  };
  for (const Case& c : cases) {
    fs::remove_all(Target());
    fs::create_directory(Target());
    WriteFile(Target() / "wing.bmp", "old wing");
    setTime(Target() / "wing.bmp", 2001);
    WriteFile(Target() / "texture.cfg", "new cfg");
    setTime(Target() / "texture.cfg", 2030);
    LibraryRun run = Run(archive);
    run.block.Header.FreshenFlag = c.freshen && !c.update ? kUnzTrue : kUnzFalse;
    run.block.Header.UpdateFlag = c.update ? kUnzTrue : kUnzFalse;
    run.Exec();
    EXPECT_EQ(Files(Target()), c.after) << c.name;
    EXPECT_TRUE(run.Of(kUnzOverwrite).empty()) << c.name;
  }
}

TEST_F(Library, TestModeWritesNothingAndCountsTheSoundEntries) {
  LibraryRun run = Run(Archive(Textures()));
  run.block.Header.TestFlag = kUnzTrue;
  EXPECT_EQ(run.Exec(), 3);
  EXPECT_TRUE(Files(Target()).empty());
}

TEST_F(Library, AWrongBlockIsRefusedWithAMessage) {
  LibraryRun run = Run(Archive(Textures()));
  run.block.CheckValue = 6;
  EXPECT_EQ(run.Exec(), 0);
  ASSERT_FALSE(run.Of(kUnzMessage).empty());
  EXPECT_EQ(run.Of(kUnzMessage)[0].aux, 23);
  EXPECT_TRUE(Files(Target()).empty());
  EXPECT_EQ(UnzLibExec(nullptr), 0);
}

TEST_F(Library, VerboseRunsTellWhatTheyDo) {
  LibraryRun run = Run(Archive(Textures()));
  run.block.Header.VerboseFlag = kUnzTrue;
  run.Exec();
  std::vector<LibraryCall> notes = run.Of(kUnzMessage);
  ASSERT_GE(notes.size(), 4u);
  EXPECT_EQ(notes.back().text, "texture.cfg: extracted");
  EXPECT_EQ(notes.back().aux, 0);
}

class Encrypted : public Library {
 protected:
  Encrypted() {
    WriteFile(folder.path() / "a.bmp", std::string(5000, 'a'));
    WriteFile(folder.path() / "b.bmp", std::string(6000, 'b'));
    WriteFile(folder.path() / "c.cfg", "open");
    EXPECT_EQ(Shell("zip -q -P secret enc.zip a.bmp b.bmp && zip -q enc.zip c.cfg").status, 0);
  }
  std::string archive() const { return (folder.path() / "enc.zip").string(); }
};

TEST_F(Encrypted, TheBlocksPasswordOpensEveryEntry) {
  LibraryRun run = Run(archive());
  run.password = "secret";
  EXPECT_EQ(run.Exec(), 3);
  EXPECT_TRUE(run.Of(kUnzPassword).empty());
  EXPECT_EQ(ReadFile(Target() / "b.bmp"), std::string(6000, 'b'));
}

// WinZip AES as 7-Zip writes it: AE-2, whose CRC field is 0 on purpose and whose check is its
// authentication code. The right password extracts the data as it was packed; a wrong one, or
// data changed on the way, extracts nothing.
TEST_F(Library, WinZipAesAsSevenZipWritesItOpensWithItsPassword) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "texture line " + std::to_string(i) + "\n";
  WriteFile(folder.path() / "paint.cfg", text);
  for (const char* strength : {"AES128", "AES256"}) {
    SCOPED_TRACE(strength);
    std::string name = std::string(strength) + ".zip";
    ASSERT_EQ(Shell(std::string("7zz a -tzip -mem=") + strength + " -psecret " + name +
                    " paint.cfg >/dev/null")
                  .status,
              0);
    std::filesystem::remove_all(Target());
    std::filesystem::create_directories(Target());
    LibraryRun right = Run((folder.path() / name).string());
    right.password = "secret";
    EXPECT_EQ(right.Exec(), 1);
    EXPECT_EQ(ReadFile(Target() / "paint.cfg"), text);

    std::filesystem::remove_all(Target());
    std::filesystem::create_directories(Target());
    LibraryRun wrong = Run((folder.path() / name).string());
    wrong.password = "wrong";
    wrong.block.PasswordRequests = 0;
    EXPECT_EQ(wrong.Exec(), 0);
    ASSERT_EQ(wrong.Of(kUnzSkipped).size(), 1u);
    EXPECT_EQ(wrong.Of(kUnzSkipped)[0].size, 5);  // no right password

    // One byte of the encrypted data turned over, far into it.
    std::string bytes = ReadFile(folder.path() / name);
    std::size_t data = 30 + 9 + 11 + 18;  // header, name, AES extra, salt and check
    bytes[data + 2000] = static_cast<char>(bytes[data + 2000] ^ 0x55);
    WriteFile(folder.path() / ("changed-" + name), bytes);
    LibraryRun changed = Run((folder.path() / ("changed-" + name)).string());
    changed.password = "secret";
    EXPECT_EQ(changed.Exec(), 0);
    EXPECT_FALSE(std::filesystem::exists(Target() / "paint.cfg"));
  }
}

// AE-1 keeps the CRC beside the authentication code: both are checked. 7-Zip's AE-2 entry
// made AE-1 with the data's CRC opens; with another CRC it does not, though its code holds.
TEST_F(Library, WinZipAesOneIsCheckedByItsCrcToo) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "gauge line " + std::to_string(i) + "\n";
  WriteFile(folder.path() / "panel.cfg", text);
  ASSERT_EQ(Shell("7zz a -tzip -mem=AES256 -psecret ae2.zip panel.cfg >/dev/null").status, 0);
  const std::string ae2 = ReadFile(folder.path() / "ae2.zip");
  std::uint32_t crc = testing_support::Crc32Of(text);
  for (bool rightCrc : {true, false}) {
    SCOPED_TRACE(rightCrc ? "the data's CRC" : "another CRC");
    std::string ae1 = ae2;
    std::uint32_t field = rightCrc ? crc : crc ^ 1;
    std::size_t central = ae1.find("PK\x01\x02");
    for (std::size_t at : {std::size_t{14}, central + 16}) std::memcpy(&ae1[at], &field, 4);
    // The vendor version of both AES extra fields (id 0x9901), which follows its length.
    for (std::size_t at = ae1.find("\x01\x99"); at != std::string::npos;
         at = ae1.find("\x01\x99", at + 1)) {
      if (ae1[at + 2] == 7 && ae1[at + 4] == 2) ae1[at + 4] = 1;
    }
    WriteFile(folder.path() / "ae1.zip", ae1);
    fs::remove_all(Target());
    fs::create_directory(Target());
    LibraryRun run = Run((folder.path() / "ae1.zip").string());
    run.password = "secret";
    run.block.PasswordRequests = 0;
    EXPECT_EQ(run.Exec(), rightCrc ? 1 : 0);
    EXPECT_EQ(ReadFile(Target() / "panel.cfg"), rightCrc ? text : "");
  }
}

TEST_F(Encrypted, AWrongAnswerThenTheRightOneAndTheAnswerIsKeptForTheNextEntry) {
  LibraryRun run = Run(archive());
  run.block.PasswordRequests = 3;
  std::vector<std::string> answers = {"wrong", "secret"};
  run.answer = [&](UnzipCallbackRecord& record) {
    if (record.ActionCode != kUnzPassword) return 0;
    std::string answer = answers.at(std::min<std::size_t>(run.Of(kUnzPassword).size() - 1, 1));
    std::strcpy(record.TextBuffer, answer.c_str());
    record.AuxValue = 1;
    return 0;
  };
  EXPECT_EQ(run.Exec(), 3);
  std::vector<LibraryCall> requests = run.Of(kUnzPassword);
  ASSERT_EQ(requests.size(), 2u);  // both for a.bmp; b.bmp takes the password that worked
  EXPECT_EQ(requests[0], (LibraryCall{kUnzPassword, "a.bmp", 0, 3}));
  EXPECT_EQ(requests[1], (LibraryCall{kUnzPassword, "a.bmp", 0, 2}));
  EXPECT_EQ(ReadFile(Target() / "a.bmp"), std::string(5000, 'a'));
}

TEST_F(Encrypted, CancelAllSkipsTheRestAndStopEndsTheRun) {
  {
    LibraryRun run = Run(archive());
    run.answer = [](UnzipCallbackRecord& record) {
      if (record.ActionCode == kUnzPassword) record.ActionCode = 0;
      return 0;
    };
    EXPECT_EQ(run.Exec(), 1);  // only the open entry
    EXPECT_EQ(run.Of(kUnzPassword).size(), 1u);
    std::vector<LibraryCall> skipped = run.Of(kUnzSkipped);
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[1], (LibraryCall{kUnzSkipped, "b.bmp", 6, 6}));
    EXPECT_EQ(Files(Target()), (std::map<std::string, std::string>{{"c.cfg", "open"}}));
  }
  fs::remove_all(Target());
  fs::create_directory(Target());
  {
    LibraryRun run = Run(archive());
    run.answer = [](UnzipCallbackRecord& record) {
      return record.ActionCode == kUnzPassword ? -1 : 0;
    };
    EXPECT_EQ(run.Exec(), 0);
    EXPECT_EQ(run.Of(kUnzPassword).size(), 1u);
    EXPECT_TRUE(run.Of(kUnzEntryStart).size() == 1u);  // nothing after the stop
    EXPECT_EQ(run.Actions().back(), kUnzRunEnd);
    EXPECT_TRUE(Files(Target()).empty());
  }
}

// The same archives extracted by unzip and by the library give the same bytes.
TEST_F(Library, FilesAreByteIdenticalToWhatUnzipExtracts) {
  fs::create_directories(folder.path() / "src" / "texture" / "panel");
  std::mt19937 random(9);
  std::string noise(300'000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 16);  // compressible noise
  WriteFile(folder.path() / "src" / "texture" / "fuselage.bmp", noise);
  WriteFile(folder.path() / "src" / "texture" / "panel" / "empty.cfg", "");
  WriteFile(folder.path() / "src" / "readme.txt", "KV-7 D Veldmark Air Lines\n");
  // Past the memory bound the data is streamed: the run's bound is lowered to 1 MiB.
  std::string big(3 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(random());
  WriteFile(folder.path() / "src" / "texture" / "big.bmp", big);
  struct Case {
    const char* name;
    const char* zip;
    const char* password;
  } cases[] = {
      {"deflated", "zip -q -r ../deflated.zip .", ""},
      {"stored", "zip -q -r -0 ../stored.zip .", ""},
      {"encrypted", "zip -q -r -P secret ../encrypted.zip .", "secret"},
  };
  for (const Case& c : cases) {
    std::string archive = (folder.path() / (std::string(c.name) + ".zip")).string();
    ASSERT_EQ(Shell(std::string("cd src && ") + c.zip).status, 0) << c.name;
    fs::remove_all(Target());
    fs::create_directory(Target());
    LibraryRun run = Run(archive);
    run.password = c.password;
    run.block.Header.DirNamesFlag = kUnzTrue;
    EXPECT_EQ(run.ExecWith({.memoryBound = 1 << 20}).result, 4) << c.name;
    fs::remove_all(folder.path() / "peer");
    ASSERT_EQ(
        Shell(std::string("unzip -q -P '") + c.password + "' -d peer " + Quoted(archive)).status,
        0);
    EXPECT_TRUE(Files(Target()) == Files(folder.path() / "peer")) << c.name;
    EXPECT_EQ(Shell("diff -r target peer").status, 0) << c.name;
  }
}

TEST_F(Library, HostileArchivesWriteNothingOutsideTheTargetAndDamageNothing) {
  WriteFile(folder.path() / "victim.cfg", "victim");
  WriteFile(Target() / "keep.cfg", "keep");
  auto entry = [](std::string name, std::string data = "evil") {
    ZipBuilder builder;
    builder.Add(std::move(name), std::move(data), 3);
    return builder;
  };
  ZipBuilder link = entry("link", (folder.path()).string());
  link.entries[0].externalAttributes = (0120777u) << 16;
  link.Add("link/victim.cfg", "evil", 3);
  ZipBuilder truncated = entry("keep.cfg", std::string(100, 't'));
  truncated.entries[0].deflated = false;
  ZipBuilder larger = entry("keep.cfg", std::string(5000, 'l'));
  larger.entries[0].deflated = true;
  larger.entries[0].declaredSize = 100;
  ZipBuilder overlapping = entry("keep.cfg", "first");
  overlapping.Add("second.cfg", "second", 3);
  std::string truncatedBytes = truncated.Build();
  // The data claims 100 bytes more than the file holds.
  std::size_t central = truncatedBytes.find("PK\x01\x02");
  truncatedBytes[central + 20] = static_cast<char>(200);
  std::string overlappingBytes = overlapping.Build();
  std::size_t second = overlappingBytes.rfind("PK\x01\x02");
  std::memset(&overlappingBytes[second + 42], 0, 4);  // points at the first entry's header
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t skip;
    bool dirNames;
  } cases[] = {
      {"parent with slashes", entry("../victim.cfg").Build(), 1, true},
      {"parent with backslashes", entry("sub\\..\\..\\victim.cfg").Build(), 1, true},
      {"parent without folders", entry("../victim.cfg").Build(), 1, false},
      {"absolute", entry((folder.path() / "victim.cfg").string()).Build(), 1, true},
      {"drive letter", entry("C:\\victim.cfg").Build(), 1, true},
      {"dots and a blank", entry("sub/.. /victim.cfg").Build(), 1, true},
      {"a link, then through it", link.Build(), 9, true},
      {"truncated", truncatedBytes, 7, true},
      {"larger than declared", larger.Build(), 7, true},
      {"overlapping", overlappingBytes, 7, true},
  };
  for (const Case& c : cases) {
    WriteFile(folder.path() / "hostile.zip", c.bytes);
    LibraryRun run = Run((folder.path() / "hostile.zip").string());
    run.block.Header.DirNamesFlag = c.dirNames ? kUnzTrue : kUnzFalse;
    run.block.Header.OverwriteFlag = kUnzTrue;
    run.Exec();
    EXPECT_EQ(ReadFile(folder.path() / "victim.cfg"), "victim") << c.name;
    EXPECT_EQ(ReadFile(Target() / "keep.cfg"), "keep") << c.name;
    std::vector<LibraryCall> skipped = run.Of(kUnzSkipped);
    ASSERT_FALSE(skipped.empty()) << c.name;
    EXPECT_EQ(skipped[0].size, c.skip) << c.name;
    EXPECT_FALSE(run.Of(kUnzMessage).empty()) << c.name;
    // Outside the target only what the test put there.
    std::map<std::string, std::string> outside;
    for (auto& file : fs::directory_iterator(folder.path())) {
      if (file.path().filename() != "target") outside[file.path().filename().string()] = "";
    }
    EXPECT_EQ(outside,
              (std::map<std::string, std::string>{{"hostile.zip", ""}, {"victim.cfg", ""}}))
        << c.name;
    for (auto& [name, data] : Files(Target())) {
      // The link entry is not made, so the entry behind it lands in a real folder inside.
      EXPECT_TRUE(name == "keep.cfg" || name == "second.cfg" || name == "link/victim.cfg")
          << c.name << ": " << name;
      EXPECT_NE(data.rfind("-> ", 0), 0u) << c.name << ": no link is made";
    }
  }
}

// Writes an archive with libzip: the entries deflated, encrypted with AES when a password is
// given.
void WriteWithLibzip(const fs::path& path, const std::map<std::string, std::string>& files,
                     const char* password) {
  int error = 0;
  zip_t* archive = zip_open(Utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, data] : files) {
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    if (password != nullptr) {
      zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(Library, ArchivesOfOtherWritersAndLayouts) {
  std::map<std::string, std::string> files = {
      {"texture/fuselage.bmp", std::string(40'000, 'f') + "end"},
      {"texture/Grüße.cfg", "utf-8 name"},
  };
  WriteWithLibzip(folder.path() / "libzip.zip", files, nullptr);
  WriteWithLibzip(folder.path() / "aes.zip", files, "secret");
  std::string python =
      "import sys, zipfile\n"
      "def write(target, **options):\n"
      "    with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "        for name, data in [('texture/fuselage.bmp', b'f' * 40000 + b'end'),\n"
      "                           ('texture/Grüße.cfg', b'utf-8 name')]:\n"
      "            with z.open(name, 'w', **options) as f:\n"
      "                f.write(data)\n"
      "write('python.zip')\n"
      "write('zip64.zip', force_zip64=True)\n"
      "write(sys.stdout.buffer)  # not seekable: the sizes go into descriptors\n";
  WriteFile(folder.path() / "write.py", python);
  ASSERT_EQ(RunCommand("cd " + Quoted(folder.path().string()) +
                       " && python3 write.py | cat > streamed.zip")
                .status,
            0);
  std::string plain = ReadFile(folder.path() / "python.zip");
  WriteFile(folder.path() / "prefixed.zip", std::string(3000, 'S') + plain);
  struct Case {
    const char* name;
    const char* password;
  } cases[] = {{"libzip.zip", ""}, {"aes.zip", "secret"}, {"python.zip", ""},
               {"zip64.zip", ""},  {"streamed.zip", ""},  {"prefixed.zip", ""}};
  for (const Case& c : cases) {
    fs::remove_all(Target());
    fs::create_directory(Target());
    LibraryRun run = Run((folder.path() / c.name).string());
    run.password = c.password;
    run.block.Header.DirNamesFlag = kUnzTrue;
    EXPECT_EQ(run.Exec(), 2) << c.name;
    EXPECT_EQ(Files(Target()), files) << c.name;
  }
}

// Noise deflated into stored blocks under AES-256 (libzip keeps deflate when told): joined
// once decrypted, on the run's thread and on a worker. AE-2 keeps no CRC of the bytes, so the
// bytes themselves are compared.
TEST_F(Library, AesNoiseInStoredBlocksIsJoinedOnceDecrypted) {
  const std::string noise = testing_support::Noise(300'000, 5);
  int error = 0;
  zip_t* archive = zip_open(Utf8(folder.path() / "noise.zip").c_str(), ZIP_CREATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const char* name : {"noise.bmp", "again.bmp"}) {
    zip_source_t* source = zip_source_buffer(archive, noise.data(), noise.size(), 0);
    zip_int64_t index = zip_file_add(archive, name, source, 0);
    ASSERT_GE(index, 0);
    auto at = static_cast<zip_uint64_t>(index);
    ASSERT_EQ(zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 6), 0);
    ASSERT_EQ(zip_file_set_encryption(archive, at, ZIP_EM_AES_256, "secret"), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    fs::remove_all(Target());
    fs::create_directory(Target());
    LibraryRun run = Run((folder.path() / "noise.zip").string());
    run.password = "secret";
    EXPECT_EQ(run.ExecWith({.threads = threads}).result, 2);
    EXPECT_EQ(ReadFile(Target() / "noise.bmp"), noise);
    EXPECT_EQ(ReadFile(Target() / "again.bmp"), noise);
  }
}

TEST_F(Library, BombsAndLiesAreStoppedInBoundedMemory) {
  // Claims 4 GiB from a few bytes; makes 50 MiB where it claims 100 bytes.
  ZipBuilder claims;
  claims.Add("claims.bmp", std::string(1000, 'c'), 3);
  claims.entries[0].deflated = true;
  claims.entries[0].declaredSize = 0xFFFFFFF0u;
  ZipBuilder makes;
  makes.Add("makes.bmp", std::string(50 << 20, '\0'), 3);
  makes.entries[0].deflated = true;
  makes.entries[0].declaredSize = 100;
  // A directory entry whose local header is said to lie inside the directory itself.
  ZipBuilder inside;
  inside.Add("inside.bmp", "inside", 3);
  std::string insideBytes = inside.Build();
  std::size_t central = insideBytes.find("PK\x01\x02");
  std::uint32_t at = static_cast<std::uint32_t>(central);
  std::memcpy(&insideBytes[central + 42], &at, 4);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"claims", claims.Build()}, {"makes", makes.Build()}, {"inside", insideBytes}};
  for (const Case& c : cases) {
    WriteFile(folder.path() / "bomb.zip", c.bytes);
    LibraryRun run = Run((folder.path() / "bomb.zip").string());
    EXPECT_EQ(run.Exec(), 0) << c.name;
    std::vector<LibraryCall> skipped = run.Of(kUnzSkipped);
    ASSERT_EQ(skipped.size(), 1u) << c.name;
    EXPECT_EQ(skipped[0].size, 7) << c.name;  // damaged
    EXPECT_TRUE(Files(Target()).empty()) << c.name;
  }
  EXPECT_LT(testing_support::PeakResidentKiB(), 400 * 1024)
      << "KiB";  // the 50 MiB never stand in memory twice
}

// Sizes whose sums wrap 64 bits: the entry is damaged, and the one after it still comes out.
TEST_F(Library, SizesWhoseSumsWrapAreDamagedAndTheNextEntryIsExtracted) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* name;
    std::optional<std::uint64_t> packed;
    std::optional<std::uint64_t> size;
  } cases[] = {
      {"data end wraps past the directory check", kLargest - 20, std::nullopt},
      {"packed and unpacked sizes wrap the memory bound", std::nullopt, kLargest - 5},
      {"both sizes at their largest", kLargest, kLargest},
  };
  for (const Case& c : cases) {
    ZipBuilder builder;
    builder.Add("wrap.bmp", std::string(4000, 'w'), 3);
    builder.entries[0].deflated = true;
    builder.entries[0].zip64Packed = c.packed;
    builder.entries[0].zip64Size = c.size;
    builder.Add("after.cfg", "after", 3);
    fs::remove_all(Target());
    fs::create_directory(Target());
    LibraryRun run = Run(Archive(builder));
    EXPECT_EQ(run.Exec(), 1) << c.name;
    EXPECT_EQ(run.Of(kUnzSkipped), (std::vector<LibraryCall>{{kUnzSkipped, "wrap.bmp", 7, 7}}))
        << c.name;
    EXPECT_EQ(Files(Target()), (std::map<std::string, std::string>{{"after.cfg", "after"}}))
        << c.name;
  }
}

// One entry's Zip64 figures that place it nowhere (an offset of 2^63, a field that claims more
// bytes than the record holds): that entry is damaged, the entries beside it come out.
TEST_F(Library, OneEntrysBadZip64FieldRefusesThatEntryOnly) {
  for (bool torn : {false, true}) {
    SCOPED_TRACE(torn ? "a field cut short" : "an offset of 2^63");
    ZipBuilder builder;
    builder.Add("before.cfg", "before", 3).Add("lost.bmp", "paint", 3).Add("after.cfg", "after", 3);
    builder.entries[1].zip64Offset = torn ? 0 : std::uint64_t{1} << 63;
    std::string bytes = builder.Build();
    if (torn) {
      std::size_t field = bytes.find(std::string("\x01\x00\x08\x00", 4), bytes.find("PK\x01\x02"));
      ASSERT_NE(field, std::string::npos);
      bytes[field + 2] = 12;
    }
    fs::remove_all(Target());
    fs::create_directory(Target());
    WriteFile(folder.path() / "zip64.zip", bytes);
    LibraryRun run = Run((folder.path() / "zip64.zip").string());
    EXPECT_EQ(run.Exec(), 2);
    EXPECT_EQ(run.Of(kUnzSkipped), (std::vector<LibraryCall>{{kUnzSkipped, "lost.bmp", 7, 7}}));
    EXPECT_EQ(Files(Target()), (std::map<std::string, std::string>{{"before.cfg", "before"},
                                                                   {"after.cfg", "after"}}));
  }
}

// Each folder is read once in a run, however many files go into it; letter case still
// matches what was there.
TEST_F(Library, EachFolderIsReadOnceAndNamesStillMatchInAnyCase) {
  fs::create_directory(Target() / "Texture");
  WriteFile(Target() / "README.TXT", "old");
  ZipBuilder builder;
  builder.Add("readme.txt", "new", 3);
  for (int i = 0; i < 600; ++i) {
    builder.Add("texture/f" + std::to_string(i) + ".bmp", "", 3);
    builder.Add("r" + std::to_string(i) + ".cfg", "", 3);
  }
  LibraryRun run = Run(Archive(builder));
  run.block.Header.DirNamesFlag = kUnzTrue;
  run.block.Header.OverwriteFlag = kUnzTrue;
  LibraryRun::Shape shape = run.ExecWith({});
  EXPECT_EQ(shape.result, 1201);
  EXPECT_EQ(shape.folderReads, 2u);  // the target and its texture folder
  std::map<std::string, std::string> files = Files(Target());
  EXPECT_EQ(files.size(), 1201u);
  EXPECT_EQ(files["README.TXT"], "new");
  EXPECT_EQ(files.count("Texture/f599.bmp"), 1u);
  EXPECT_EQ(files.count("texture/f599.bmp"), 0u);
}

// A new file costs what it must: the folder of the entries before it stays open for it, and a
// name its folder does not hold is not looked up; one it holds is, once.
TEST_F(Library, FilesOfOneFolderOpenItOnceAndNewNamesAreNotLookedUp) {
  ZipBuilder builder;
  for (int i = 0; i < 300; ++i) builder.Add("texture/f" + std::to_string(i) + ".bmp", "", 3);
  for (int i = 0; i < 300; ++i) builder.Add("r" + std::to_string(i) + ".cfg", "", 3);
  std::string archive = Archive(builder);
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "over the files of the first run" : "into an empty folder");
    LibraryRun run = Run(archive);
    run.block.Header.DirNamesFlag = kUnzTrue;
    run.block.Header.OverwriteFlag = kUnzTrue;
    LibraryRun::Shape shape = run.ExecWith({.threads = 1});
    EXPECT_EQ(shape.result, 600);
    EXPECT_EQ(shape.folderOpens, 2u);  // texture, then the target itself
    EXPECT_EQ(shape.lookUps, again ? 600u : 0u);
    EXPECT_EQ(Files(Target()).size(), 600u);
  }
}

// A pending file that nobody holds was left by a run that died: the next run into the folder
// removes it. One that another run holds, and anything else of such a name, stays.
TEST_F(Library, AbandonedPendingFilesAreRemovedByTheNextRun) {
  WriteFile(Target() / ".unzlib-123.part", std::string(5000, 'a'));
  WriteFile(Target() / ".unzlib-456.part", "held");
  fs::create_directory(Target() / ".unzlib-789.part");
  WriteFile(Target() / ".unzlib-x.part", "not ours");
  ZipBuilder builder;
  builder.Add("texture.cfg", "cfg", 3);
  LibraryRun run = Run(Archive(builder));
  {
    testing_support::HeldFile held(Target() / ".unzlib-456.part");
    ASSERT_TRUE(held.held());
    EXPECT_EQ(run.Exec(), 1);
  }
  std::map<std::string, std::string> files = Files(Target());
  EXPECT_EQ(files, (std::map<std::string, std::string>{{".unzlib-456.part", "held"},
                                                       {".unzlib-x.part", "not ours"},
                                                       {"texture.cfg", "cfg"}}));
  EXPECT_TRUE(fs::is_directory(Target() / ".unzlib-789.part"));
}

// Two large entries in a row: the buffers of the first make room for the second, on the
// run's own thread; workers inflating ahead hold no more than their budget (here one bound),
// or one entry alone, and a worker streaming the entry past the bound only its pieces.
TEST_F(Library, InMemoryBuffersStayWithinTheBoundWhateverTheEntries) {
  constexpr std::size_t kBound = 16 << 20;
  ZipBuilder builder;
  builder.Add("stored.bmp", std::string(8 << 20, 's'), 3);
  builder.Add("deflated.bmp", std::string((16 << 20) - 70'000, 'd'), 3);
  builder.entries[1].deflated = true;
  builder.Add("streamed.cfg", std::string(9 << 20, 'c'), 3);  // 18 MiB: past the bound
  LibraryRun run = Run(Archive(builder));
  run.block.Header.OverwriteFlag = kUnzTrue;
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    LibraryRun::Shape shape =
        run.ExecWith({.memoryBound = kBound, .threads = threads, .prefetchBudget = kBound});
    EXPECT_EQ(shape.result, 3);
    EXPECT_EQ(shape.workers, threads == 1 ? 0u : 3u);  // one for each entry
    EXPECT_GE(shape.peakBuffered, (16u << 20) - 70'000);
    // The buffers are of whole huge pages: up to 2 MiB more each.
    EXPECT_LE(shape.peakBuffered, kBound + (4u << 20));
    EXPECT_EQ(ReadFile(Target() / "streamed.cfg"), std::string(9 << 20, 'c'));
  }
}

// Noise that deflate kept in stored blocks is joined where it was read: the run's own thread
// takes no second buffer for it, and workers give the same bytes.
TEST_F(Library, NoiseInStoredBlocksTakesNoSecondBuffer) {
  constexpr std::size_t kSize = 3 << 20;
  ZipBuilder builder;
  for (int i = 0; i < 3; ++i) {
    builder.Add("noise" + std::to_string(i) + ".bmp", testing_support::Noise(kSize, i), 3);
    builder.entries.back().deflated = true;
  }
  LibraryRun run = Run(Archive(builder));
  run.block.Header.OverwriteFlag = kUnzTrue;
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    LibraryRun::Shape shape = run.ExecWith({.threads = threads});
    EXPECT_EQ(shape.result, 3);
    if (threads == 1) {
      EXPECT_LT(shape.peakBuffered, 2 * kSize) << "a second buffer was taken";
    } else {
      EXPECT_EQ(shape.decodedAhead, 3u);
    }
    EXPECT_EQ(ReadFile(Target() / "noise2.bmp"), testing_support::Noise(kSize, 2));
  }
}

#if !defined(_WIN32)
// A file decoded whole has its room taken at once, as many bytes as it holds: no room beyond
// its size stays taken, on the run's own thread or a worker's.
TEST_F(Library, AFileDecodedWholeTakesNoMoreRoomThanItsSize) {
  ZipBuilder builder;
  for (int i = 0; i < 4; ++i) {
    builder.Add("t" + std::to_string(i) + ".bmp", testing_support::Paint(3'000'000 + i * 4321, i),
                3);
    builder.entries.back().deflated = true;
  }
  LibraryRun run = Run(Archive(builder));
  run.block.Header.OverwriteFlag = kUnzTrue;
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    ASSERT_EQ(run.ExecWith({.threads = threads}).result, 4);
    for (int i = 0; i < 4; ++i) {
      struct stat file {};
      ASSERT_EQ(::stat((Target() / ("t" + std::to_string(i) + ".bmp")).c_str(), &file), 0);
      EXPECT_EQ(file.st_size, 3'000'000 + i * 4321);
      EXPECT_LE(file.st_blocks * 512, file.st_size + 64 * 1024) << "room past its size";
    }
  }
}
#endif

// A directory of long comments: the run keeps the names and figures, not the comments.
TEST_F(Library, ADirectoryOfLongCommentsCostsTheRunLittle) {
  ZipBuilder builder;
  for (int i = 0; i < 200; ++i) {
    builder.Add("f" + std::to_string(i) + ".cfg", "x", 3);
    builder.entries.back().comment = std::string(65535, 'c');
  }
  LibraryRun run = Run(Archive(builder));
  LibraryRun::Shape shape = run.ExecWith({});
  EXPECT_EQ(shape.result, 200);
  EXPECT_LT(shape.directoryKept, 200u * 100);  // of a directory of 13 MB
}

// An entry of a method neither the library nor libzip unpacks says which method it is and what
// to pack with, so that an author knows what to change; the entries beside it come out.
TEST_F(Library, AnEntryOfAMethodItCannotUnpackIsNamed) {
  struct Case {
    std::uint16_t method;
    const char* said;
  } cases[] = {
      {2,
       "odd.bmp: compressed with Reduce, which this installer cannot unpack: pack the repaint "
       "with Deflate"},
      {10,
       "odd.bmp: compressed with PKWARE DCL Implode, which this installer cannot unpack: pack "
       "the repaint with Deflate"},
      {200,
       "odd.bmp: compressed with method 200, which this installer cannot unpack: pack the "
       "repaint with Deflate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ZipBuilder builder;
    builder.Add("odd.bmp", "paint", 3).Add("even.bmp", "paint", 3);
    std::string bytes = builder.Build();
    // The method of the first entry in its local header (offset 6) and its central one (10).
    std::size_t central = bytes.find("PK\x01\x02");
    for (std::size_t at : {std::size_t{6}, central + 10}) {
      bytes[at] = static_cast<char>(c.method & 0xFF);
      bytes[at + 1] = static_cast<char>(c.method >> 8);
    }
    WriteFile(folder.path() / "odd.zip", bytes);
    std::filesystem::remove_all(Target());
    std::filesystem::create_directories(Target());
    LibraryRun run = Run((folder.path() / "odd.zip").string());
    EXPECT_EQ(run.Exec(), 1);
    std::vector<LibraryCall> messages = run.Of(kUnzMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.said);
    EXPECT_EQ(run.Of(kUnzSkipped).at(0).size, 10);  // unsupported
    EXPECT_TRUE(std::filesystem::exists(Target() / "even.bmp"));
  }
}

// An entry under PKWARE's strong encryption (flag bit 6, its decryption header field 0x0017)
// is named for it, with what to encrypt with instead; the entry beside it comes out.
TEST_F(Library, AnEntryUnderStrongEncryptionIsNamed) {
  ZipBuilder builder;
  builder.Add("strong.bmp", "paint", 3).Add("even.bmp", "paint", 3);
  builder.entries[0].flags = 0x41;
  builder.entries[0].version = 50;
  std::string field;
  testing_support::Put16(field, 0x0017);
  testing_support::Put16(field, 8);
  for (std::uint32_t word : {2u, 0x6610u, 256u, 1u}) testing_support::Put16(field, word);
  builder.entries[0].extra = field;
  LibraryRun run = Run(Archive(builder));
  run.password = "secret";
  EXPECT_EQ(run.Exec(), 1);
  std::vector<LibraryCall> messages = run.Of(kUnzMessage);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "strong.bmp: encrypted with PKWARE's strong encryption, which only PKWARE's own "
            "programs read: encrypt the repaint with AES (7-Zip and WinZip offer AES-256) or "
            "ZipCrypto");
  EXPECT_EQ(run.Of(kUnzSkipped).at(0).size, 10);  // unsupported
  EXPECT_TRUE(std::filesystem::exists(Target() / "even.bmp"));
}

// A directory of several MiB of long names: it is read in pieces, and every header that a
// piece ends in the middle of its name comes through whole.
TEST_F(Library, ADirectoryOfSeveralMebibytesOfNamesIsReadWhole) {
  ZipBuilder builder;
  const int count = 14'000;  // 3.3 MB of directory
  for (int i = 0; i < count; ++i) {
    builder.Add(std::string(180 + i % 37, 'n') + std::to_string(i) + ".cfg", "x", 3);
  }
  LibraryRun run = Run(Archive(builder));
  run.block.Header.TestFlag = kUnzTrue;
  EXPECT_EQ(run.Exec(), count);
  EXPECT_TRUE(run.Of(kUnzSkipped).empty());
}

// More entries than the end record counts, through Zip64 records: every one is extracted.
// Zip64 records that lie refuse the archive as not one, and write nothing.
TEST_F(Library, Zip64RecordsAreReadAndTheirLiesRefused) {
  ZipBuilder many;
  many.zip64 = true;
  const int count = 66'000;
  for (int i = 0; i < count; ++i) many.Add("t" + std::to_string(i) + ".cfg", "", 3);
  LibraryRun run = Run(Archive(many));
  run.block.Header.TestFlag = kUnzTrue;
  EXPECT_EQ(run.Exec(), count);
  EXPECT_TRUE(run.Of(kUnzSkipped).empty());

  // A count lower than the directory's entries: nothing is extracted rather than a part.
  {
    ZipBuilder three;
    three.Add("a.bmp", "a", 3).Add("b.bmp", "b", 3).Add("c.bmp", "c", 3);
    three.totalEntries = 2;
    fs::remove_all(Target());
    fs::create_directory(Target());
    WriteFile(folder.path() / "low.zip", three.Build());
    LibraryRun low = Run((folder.path() / "low.zip").string());
    EXPECT_EQ(low.Exec(), 0);
    EXPECT_TRUE(Files(Target()).empty());
    ASSERT_EQ(low.Of(kUnzMessage).size(), 1u);
    EXPECT_EQ(low.Of(kUnzMessage)[0].aux, 21);
  }
  // A record with data of its own is found where its locator says, while its size reaches to
  // the locator and no further (as the component reads it: DirectoryReaderTest).
  struct Shape {
    const char* name;
    std::string extensible;
    std::optional<std::uint64_t> size;
    bool reads;
  } shapes[] = {
      {"8 bytes of extensible data", std::string(8, 'x'), {}, true},
      {"data its size leaves uncounted", std::string(8, 'x'), 44, true},
      {"a size that reaches past the locator", std::string(8, 'x'), 60, false},
      {"a size short of the fixed fields", "", 40, false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    ZipBuilder shaped;
    shaped.zip64 = true;
    shaped.zip64Extensible = shape.extensible;
    shaped.zip64RecordSize = shape.size;
    shaped.Add("a.bmp", "a", 3).Add("b.bmp", "b", 3);
    fs::remove_all(Target());
    fs::create_directory(Target());
    WriteFile(folder.path() / "shaped.zip", shaped.Build());
    LibraryRun read = Run((folder.path() / "shaped.zip").string());
    EXPECT_EQ(read.Exec(), shape.reads ? 2 : 0);
    EXPECT_EQ(Files(Target()).size(), shape.reads ? 2u : 0u);
    if (!shape.reads) {
      ASSERT_EQ(read.Of(kUnzMessage).size(), 1u);
      EXPECT_EQ(read.Of(kUnzMessage)[0].aux, 21);
    }
  }

  ZipBuilder two;
  two.zip64 = true;
  two.Add("a.bmp", "a", 3).Add("b.bmp", "b", 3);
  const std::string bytes = two.Build();
  const std::size_t record = bytes.find("PK\x06\x06");
  struct Case {
    const char* name;
    std::size_t at;
    std::uint64_t value;
  } cases[] = {
      {"2^63 entries", record + 32, std::uint64_t{1} << 63},
      {"a directory size that wraps", record + 40, ~std::uint64_t{0}},
      {"a directory larger than what is in front of it", record + 40, 1 << 20},
      {"a directory offset past any file", record + 48, std::uint64_t{1} << 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hostile = bytes;
    for (int i = 0; i < 8; ++i) hostile[c.at + i] = static_cast<char>(c.value >> (8 * i));
    fs::remove_all(Target());
    fs::create_directory(Target());
    WriteFile(folder.path() / "hostile.zip", hostile);
    LibraryRun lied = Run((folder.path() / "hostile.zip").string());
    EXPECT_EQ(lied.Exec(), 0);
    EXPECT_TRUE(Files(Target()).empty());
    std::vector<LibraryCall> messages = lied.Of(kUnzMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].aux, 21);
    EXPECT_NE(messages[0].text.find("no end record and central directory that can be walked"),
              std::string::npos)
        << messages[0].text;
  }
}

// Names as their writers meant them: UTF-8 that Info-ZIP on Linux writes without its flag is
// taken as UTF-8; a Unix name that is no UTF-8, and a DOS name whatever its bytes, come from
// the OEM code page.
TEST_F(Library, UnflaggedUtf8NamesFromUnixAreTakenAsWritten) {
  // Made by the host's shell: its names are its own bytes on every system the tests run on.
  ASSERT_EQ(Shell("printf coffee > 'caf\xC3\xA9.txt' && zip -q unix.zip 'caf\xC3\xA9.txt'").status,
            0);
  LibraryRun zipped = Run((folder.path() / "unix.zip").string());
  EXPECT_EQ(zipped.Exec(), 1);
  EXPECT_EQ(Files(Target()), (std::map<std::string, std::string>{{"caf\xC3\xA9.txt", "coffee"}}));

  ZipBuilder builder;
  builder.Add("caf\x82.bin", "cp437 from unix", 3).Add("caf\xC3\xA9.bin", "utf-8 from dos", 0);
  fs::remove_all(Target());
  fs::create_directory(Target());
  LibraryRun built = Run(Archive(builder));
  EXPECT_EQ(built.Exec(), 2);
  EXPECT_EQ(Files(Target()), (std::map<std::string, std::string>{
                                 {"caf\xC3\xA9.bin", "cp437 from unix"},
                                 {"caf\xE2\x94\x9C\xE2\x8C\x90.bin", "utf-8 from dos"}}));
}

// A Unicode Path field (WinZip, WinRAR) that is the stored name's gives the name the file is
// written under, as libzip reads it too; one that is another name's is passed over. Neither
// makes the library's view of the directory differ from libzip's.
TEST_F(Library, AUnicodePathFieldNamesTheFile) {
  ZipBuilder builder;
  builder.Add("__.bmp", "world", 0).Add("old.bmp", "old", 0);
  builder.entries[0].extra = testing_support::UnicodePathExtra("\xE4\xB8\x96\xE7\x95\x8C.bmp",
                                                               testing_support::Crc32Of("__.bmp"));
  builder.entries[1].extra =
      testing_support::UnicodePathExtra("new.bmp", testing_support::Crc32Of("else"));
  LibraryRun run = Run(Archive(builder));
  EXPECT_EQ(run.Exec(), 2);
  EXPECT_EQ(Files(Target()), (std::map<std::string, std::string>{
                                 {"\xE4\xB8\x96\xE7\x95\x8C.bmp", "world"}, {"old.bmp", "old"}}));
}

// Moves an archive made by ZipBuilder (no comments) behind `by` bytes: its offsets then count
// from the start of the file it is put in.
std::string Behind(const std::string& front, std::string archive) {
  auto word = [&](std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, &archive[at], 4);
    return value;
  };
  auto add = [&](std::size_t at) {
    std::uint32_t value = word(at) + static_cast<std::uint32_t>(front.size());
    std::memcpy(&archive[at], &value, 4);
  };
  std::size_t end = archive.size() - 22;
  std::size_t central = word(end + 16);
  for (std::size_t at = central; at < end;) {
    add(at + 42);
    at += 46 + static_cast<unsigned char>(archive[at + 28]) +
          static_cast<unsigned char>(archive[at + 29]) * 256;
  }
  add(end + 16);
  return front + archive;
}

// An archive with a second, decoy directory: libzip is given the directory the library read
// and checked, so only the entries the component lists come out, wherever the decoy lies.
TEST_F(Library, ADecoyDirectoryIsNeverExtracted) {
  ZipBuilder decoy;
  decoy.Add("payload.bmp", std::string(200'000, 'p'), 3);
  decoy.entries[0].deflated = true;
  ZipBuilder listed;
  for (int i = 0; i < 10; ++i) listed.Add("empty" + std::to_string(i) + ".cfg", "", 3);
  std::map<std::string, std::string> tenEmpty;
  for (int i = 0; i < 10; ++i) tenEmpty["empty" + std::to_string(i) + ".cfg"] = "";

  // The decoy in front; the last end record's count on this disk, which libzip refuses in a
  // directory of its own reading, differs from the total.
  std::string before = Behind(decoy.Build(), listed.Build());
  before[before.size() - 22 + 8] = 9;
  // The decoy between the listed entries and their directory, reaching further into the file.
  std::string whole = listed.Build();
  std::size_t central = whole.find("PK\x01\x02");
  std::string between = Behind(whole.substr(0, central), decoy.Build());
  std::string directory = whole.substr(central, whole.size() - 22 - central);
  std::string end = whole.substr(whole.size() - 22);
  std::uint32_t moved = static_cast<std::uint32_t>(between.size());
  std::memcpy(&end[16], &moved, 4);
  between += directory + end;

  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"a decoy in front", before},
               {"a decoy between the entries and their directory", between}};
  for (const Case& c : cases) {
    fs::remove_all(Target());
    fs::create_directory(Target());
    WriteFile(folder.path() / "decoy.zip", c.bytes);
    LibraryRun run = Run((folder.path() / "decoy.zip").string());
    EXPECT_EQ(run.Exec(), 10) << c.name;
    EXPECT_TRUE(run.Of(kUnzMessage).empty()) << c.name;
    EXPECT_EQ(Files(Target()), tenEmpty) << c.name;
  }
}

// An entry read through libzip whose data ends before its declared size, with a CRC that
// matches what is there, is damaged as on the library's own paths: no file of another size
// than the listed one is written.
TEST_F(Library, DataShorterThanDeclaredIsDamagedOnEveryPath) {
  WriteFile(folder.path() / "short.cfg", std::string(3000, 's'));
  ASSERT_EQ(Shell("zip -q -P secret locked.zip short.cfg && zip -q plain.zip short.cfg").status, 0);
  for (const char* name : {"locked.zip", "plain.zip"}) {
    std::string bytes = ReadFile(folder.path() / name);
    std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    std::uint32_t larger = 62537;
    std::memcpy(&bytes[central + 24], &larger, 4);
    WriteFile(folder.path() / "short.zip", bytes);
    fs::remove_all(Target());
    fs::create_directory(Target());
    LibraryRun run = Run((folder.path() / "short.zip").string());
    run.password = "secret";
    EXPECT_EQ(run.Exec(), 0) << name;
    std::vector<LibraryCall> skipped = run.Of(kUnzSkipped);
    ASSERT_EQ(skipped.size(), 1u) << name;
    EXPECT_EQ(skipped[0].size, 7) << name;
    EXPECT_TRUE(Files(Target()).empty()) << name;
  }
}

// Names that Windows would rewrite or not take are refused on every system alike.
TEST_F(Library, NamesWindowsWouldRewriteAreRefusedOnEverySystem) {
  for (const char* refused :
       {"texture.cfg.", "texture.cfg ", "sub./a.bmp",       "CON",       "nul.txt",
        "Aux.tar.gz",   "prn .cfg",     "texture/COM1.bmp", "lpt9",      "COM\xC2\xB9.txt",
        "CONIN$",       "conout$.log",  "a<b.bmp",          "a>b",       "a\"b",
        "a|b",          "what?.bmp",    "star*.bmp",        "tab\there", "bell\x07.bmp"}) {
    unzlib::EntryPath path;
    std::string why;
    EXPECT_FALSE(unzlib::SplitEntryName(refused, path, why)) << refused;
  }
  for (const char* accepted :
       {"texture.cfg", "CONSOLE.bmp", "nullable.cfg", "com10.bmp", "lpt.bmp", "auxiliary/a.bmp",
        ".hidden", "a b.bmp", "Grüße.cfg", "texture/./kv7_t.bmp"}) {
    unzlib::EntryPath path;
    std::string why;
    EXPECT_TRUE(unzlib::SplitEntryName(accepted, path, why)) << accepted << ": " << why;
  }
  // Extracted, "texture.cfg." would have replaced texture.cfg on Windows.
  ZipBuilder builder;
  builder.Add("texture.cfg", "the repaint's", 3).Add("texture.cfg.", "evil", 3);
  LibraryRun run = Run(Archive(builder));
  run.block.Header.OverwriteFlag = kUnzTrue;
  EXPECT_EQ(run.Exec(), 1);
  EXPECT_EQ(run.Of(kUnzSkipped), (std::vector<LibraryCall>{{kUnzSkipped, "texture.cfg.", 1, 1}}));
  EXPECT_EQ(Files(Target()),
            (std::map<std::string, std::string>{{"texture.cfg", "the repaint's"}}));
}

TEST_F(Library, SixtyFiveThousandEntriesOfOneNameAreCheckedAndTheLastOneStays) {
  ZipBuilder builder;
  for (int i = 0; i < 65'535; ++i) builder.Add("same.cfg", std::to_string(i), 3);
  LibraryRun run = Run(Archive(builder));
  run.block.Header.TestFlag = kUnzTrue;
  EXPECT_EQ(run.Exec(), 65'535);
  EXPECT_TRUE(Files(Target()).empty());
  // Extracted, each replaces the one before; the file system makes every replacement safe on
  // disk, so a smaller set shows it.
  ZipBuilder some;
  for (int i = 0; i < 500; ++i) some.Add("same.cfg", std::to_string(i), 3);
  LibraryRun extract = Run(Archive(some, "some.zip"));
  extract.block.Header.OverwriteFlag = kUnzTrue;
  EXPECT_EQ(extract.Exec(), 500);
  EXPECT_EQ(Files(Target()), (std::map<std::string, std::string>{{"same.cfg", "499"}}));
}

}  // namespace
