/*
 * Cuts archives built in memory into numbered parts, joins them again with
 * TZipArchiver::JoinDiskSet and compares the result with the same archive built as one disk. The
 * fixture SpanJoin writes the parts to one temporary folder and lets the join work in another, so
 * a count of the second folder's files shows whether a failed join left anything behind. Errors,
 * slow media and full disks come from wrappers around the system services, handed to a separate
 * component through JoinThrough or directly. PeerSets reuses the fixture for sets made by the zip
 * program and checks the results with unzip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <random>

#include "AllocationCount.h"
#include "Commands.h"
#include "FloppyEnv.h"
#include "Links.h"
#include "ModalRecorder.h"
#include "OwnerOnly.h"
#include "StringTables.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "ZipBuilder.h"
#include "os/DosDateTime.h"
#include "os/Paths.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::TestApplication;
using testing_support::WriteFile;
using testing_support::ZipBuilder;
using zip::TZipArchiver;

// Copies the bytes instead of casting a pointer, because zip fields are not aligned. The value
// comes out in the machine's own byte order, so it is right on a little-endian machine. The caller
// must make sure that four bytes exist at the offset; nothing here checks it.
std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

std::uint16_t Get16(const std::string& bytes, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}

// Checks that an archive is one of a single disk: every central header's offset points at a
// local header of the same name, every disk number start is 0, and so are both disk fields of
// the end record. Gives the number of entries checked.
int ExpectSingleDisk(const std::string& bytes) {
  // Searches from the back, since the end record is the last structure of an archive. From its
  // start, offsets 4 and 6 hold the two disk numbers, 10 the number of entries and 16 the
  // directory's offset.
  std::size_t end = bytes.rfind("PK\x05\x06");
  EXPECT_NE(end, std::string::npos);
  if (end == std::string::npos) return 0;
  EXPECT_EQ(Get16(bytes, end + 4), 0);
  EXPECT_EQ(Get16(bytes, end + 6), 0);
  std::size_t at = Get32(bytes, end + 16);
  int n = Get16(bytes, end + 10);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(Get32(bytes, at), 0x02014b50u) << i;
    std::uint16_t nameLength = Get16(bytes, at + 28);
    std::string name = bytes.substr(at + 46, nameLength);
    EXPECT_EQ(Get16(bytes, at + 34), 0) << name;
    std::size_t local = Get32(bytes, at + 42);
    EXPECT_EQ(Get32(bytes, local), 0x04034b50u) << name;
    std::string localName = bytes.substr(local + 30, Get16(bytes, local + 26));
    EXPECT_TRUE(strcasecmp(localName.c_str(), name.c_str()) == 0) << name << " / " << localName;
    // A central header is 46 fixed bytes followed by name, extra field and comment, with their
    // lengths at offsets 28, 30 and 32. A wrong step shows at once, because the next signature
    // check fails.
    at += 46 + nameLength + Get16(bytes, at + 30) + Get16(bytes, at + 32);
  }
  // The walk must stop exactly at the end record, so stray bytes between the directory and the end
  // record fail here, and so would Zip64 records.
  EXPECT_EQ(at, end);
  return n;
}

// One entry of the log that WatchEvents keeps. Progress events carry their own size, while
// messages carry -1, so that both kinds can be compared in a single ordered list.
struct Event {
  std::string what;
  std::int32_t size;
  bool operator==(const Event&) const = default;
};

// Lets the test library print an event in readable form when a comparison fails. It has to stay in
// the namespace of Event to be found.
std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << "{" << event.what << ", " << event.size << "}";
}

class SpanJoin : public ::testing::Test {
 protected:
  SpanJoin() {
    std::filesystem::create_directory(out.path() / "joined");
    // Failures, not the "Copying: " notes.
    z.OnMessage = [this](ui::TObject*, std::int32_t, const std::string& text) {
      // The notes must be dropped here, because tests expect the message list to be empty after a
      // good join and look at its last element after a failed one.
      if (text.rfind("Copying: ", 0) == 0) return;
      messages.push_back(z.LastErrorCode);
      texts.push_back(text);
    };
  }

  // Writes the set as set001.zip ... and joins it by the name of the part given (the last
  // when none is).
  std::int32_t Join(const ZipBuilder& builder, std::size_t partSize, int part = 0) {
    // WriteSet gives the path of the last part, the one with the end record. The number of parts
    // is found by building the set a second time, and the name for a chosen part has room for one
    // digit only, so part must stay below 10.
    std::filesystem::path last = builder.WriteSet(folder.path(), "set", partSize);
    parts = static_cast<int>(builder.BuildSet(partSize).size());
    std::filesystem::path given =
        part == 0 ? last : folder.path() / ("set00" + std::to_string(part) + ".zip");
    return JoinPath(given);
  }
  std::int32_t JoinPath(const std::filesystem::path& given) {
    z.TempDir = os::FromNativePath(JoinedFolder().string());
    // The target goes in holding a folder name, not empty. A test that finds it empty after a
    // failure therefore knows that the join itself cleared it.
    target = zip::WithTrailingBackslash(z.TempDir);
    return z.JoinDiskSet(os::FromNativePath(given.string()), target);
  }
  std::filesystem::path JoinedFolder() const { return out.path() / "joined"; }
  // A join of the set through other system services: its result, the message ids it
  // reported, and the joined archive's path.
  struct Outcome {
    std::int32_t result;
    std::vector<std::int32_t> messages;
    std::string joined;
  };
  // Uses a component of its own, so the fixture's z and its lists stay untouched. The handler
  // keeps only messages with an error code, and since it refers to the local outcome, it must not
  // outlive this call; the component ends with it.
  Outcome JoinThrough(os::Env& env, const std::filesystem::path& last) {
    TZipArchiver joining(&application, &env);
    Outcome outcome{0, {}, ""};
    joining.OnMessage = [&](ui::TObject*, std::int32_t, const std::string&) {
      if (joining.LastErrorCode != 0) outcome.messages.push_back(joining.LastErrorCode);
    };
    joining.TempDir = os::FromNativePath(JoinedFolder().string());
    outcome.result = joining.JoinDiskSet(os::FromNativePath(last.string()), outcome.joined);
    return outcome;
  }
  int FilesIn(const std::filesystem::path& path) const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(path),
                                          std::filesystem::directory_iterator()));
  }
  std::string Joined() const { return ReadFile(os::ToNativePath(target)); }
  // Replaces the message handler set in the constructor, so from here on messages and texts no
  // longer grow. Tests that call this read z.LastErrorCode or the event list instead.
  void WatchEvents() {
    z.OnProgress = [this](ui::TObject*, zip::ProgressType type, const std::string& name,
                          std::int32_t size) {
      // Indexed by the progress type, so the order must follow the values of zip::ProgressType.
      // Only an entry's start keeps the name, which makes "start a.bmp" but plain "advance".
      static const char* kinds[] = {"start ", "advance", "end", "entries", "bytes"};
      events.push_back({std::string(kinds[type]) + (type == zip::ptEntryStart ? name : ""), size});
    };
    z.OnMessage = [this](ui::TObject*, std::int32_t, const std::string& text) {
      events.push_back({text, -1});
    };
  }

  TempFolder folder;
  TempFolder out;
  // Has to be declared before z, which takes its address on construction and is destroyed before
  // it.
  TestApplication application;
  TZipArchiver z{&application};
  ModalRecorder boxes;
  std::vector<std::int32_t> messages;
  std::vector<std::string> texts;
  std::vector<Event> events;
  std::string target;
  int parts = 0;
};

// The seed is fixed, so every call gives the same bytes and a test may compare a joined file with
// a fresh ThreeTextures().Build(). The data adds up to 9000 + 3000 + 10 = 12010 bytes, so with
// parts of 2000 bytes the first texture alone crosses several boundaries.
ZipBuilder ThreeTextures() {
  ZipBuilder builder;
  std::mt19937 random(11);
  std::string noise(9000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  builder.Add("texture\\fuselage.bmp", noise)
      .Add("texture\\wing.bmp", std::string(3000, 'w'))
      .Add("texture\\texture.cfg", "[fltsim]\r\n");
  return builder;
}

TEST_F(SpanJoin, ASetBecomesTheArchiveItWouldBeOnOneDisk) {
  struct Case {
    const char* name;
    ZipBuilder builder;
  } cases[] = {
      {"data running over part boundaries", ThreeTextures()},
      {"sizes in a descriptor only", ThreeTextures()},
      {"names differing in case", ThreeTextures()},
      {"two entries of one name", ThreeTextures()},
      {"a comment and entry comments", ThreeTextures()},
  };
  // Each case changes one thing in the common archive. The third entry of case 3 takes the second
  // one's name, so a name alone cannot tell which directory record belongs to which local header.
  cases[1].builder.entries[0].descriptor = true;
  cases[1].builder.entries[2].descriptor = true;
  cases[2].builder.entries[1].localName = "TEXTURE\\Wing.BMP";
  cases[3].builder.entries[2].name = "texture\\wing.bmp";
  cases[4].builder.comment = "Veldmark Air Lines";
  cases[4].builder.entries[1].comment = "the wing";
  cases[4].builder.entries[1].extra = std::string(20, 'x');
  for (Case& c : cases) {
    // Parts of the case before must go first, or a longer earlier set could leave parts that do
    // not belong to this one.
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directory(folder.path());
    ASSERT_EQ(Join(c.builder, 2000), 0) << c.name;
    EXPECT_GE(parts, 5) << c.name;
    EXPECT_TRUE(messages.empty()) << c.name;
    // The comparison is byte for byte, so the joined file may not keep the marker that opens the
    // first part, and its offsets must count from the start of the single file.
    EXPECT_EQ(Joined(), c.builder.Build()) << c.name;
    EXPECT_EQ(ExpectSingleDisk(Joined()), 3) << c.name;
    std::filesystem::remove(os::ToNativePath(target));
  }
}

TEST_F(SpanJoin, TheWrongPartOrABrokenSetFailsAndLeavesNothing) {
  ZipBuilder missing = ThreeTextures();
  // The local header now says elevator while the directory still says wing. Unlike a difference in
  // case, which joins well, this must stop the join.
  missing.entries[1].localName = "texture\\elevator.bmp";
  struct Case {
    const char* name;
    ZipBuilder builder;
    int part;
    std::int32_t id;
  } cases[] = {
      {"the first part given", ThreeTextures(), 1, 11037},
      {"a middle part given", ThreeTextures(), 2, 11038},
      {"a local name the directory lacks", missing, 0, 11026},
  };
  for (Case& c : cases) {
    messages.clear();
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directory(folder.path());
    EXPECT_EQ(Join(c.builder, 2000, c.part), -7) << c.name;
    // Looks at the last message only, so a case does not fix how many messages come before it.
    EXPECT_EQ(messages.back(), c.id) << c.name;
    EXPECT_EQ(target, "") << c.name;
    EXPECT_EQ(FilesIn(JoinedFolder()), 0) << c.name;
    EXPECT_FALSE(z.InHandle.IsOpen());
    EXPECT_FALSE(z.OutHandle.IsOpen());
  }
  // A part without an end record on a fixed drive names its number in the message.
  testing_support::StringTableScope shipped(ui::ShippedStrings());
  Join(ThreeTextures(), 2000, 2);
  // The number is looked for between two spaces, so the digits in a file name such as set002.zip
  // cannot satisfy the check by accident.
  EXPECT_NE(texts.back().find(" 2 "), std::string::npos) << texts.back();
}

TEST_F(SpanJoin, DiskZeroWithoutTheMarkerFails11031WhileTheArchiveIsEmpty) {
  ZipBuilder builder = ThreeTextures();
  builder.WriteSet(folder.path(), "set", 2000);
  std::string first = ReadFile(folder.path() / "set001.zip");
  // The marker takes the first four bytes of the set, and one changed byte is enough to spoil it.
  // The last part stays whole, so the directory can still be read and the totals are told before
  // the join fails.
  first[0] = 'X';
  WriteFile(folder.path() / "set001.zip", first);
  std::vector<std::string> partsBefore;
  WatchEvents();
  EXPECT_EQ(
      JoinPath(folder.path() / ("set00" + std::to_string(builder.BuildSet(2000).size()) + ".zip")),
      -7);
  EXPECT_EQ(z.LastErrorCode, 11031);
  EXPECT_EQ(FilesIn(JoinedFolder()), 0);
  EXPECT_EQ(target, "");
  // the totals came, then the end of the run: nothing was written
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.back(), (Event{"end", 0}));
  EXPECT_EQ(events[0].what, "entries");
}

TEST_F(SpanJoin, EventsComeInTheirOrder) {
  ZipBuilder builder;
  builder.Add("a.bmp", std::string(10000, 'a')).Add("b.cfg", "bb");
  builder.entries[1].descriptor = true;
  WatchEvents();
  ASSERT_EQ(Join(builder, 4000), 0);
  // The bytes total counts names and data: 5 + 10000 + 5 + 2 = 10012. The size in a start event
  // also has the 30 bytes of the local header, so the two are not sums of one another.
  std::vector<Event> expected = {
      {"entries", 2},         {"bytes", 5 + 10000 + 5 + 2},
      {"Copying: a.bmp", -1}, {"start a.bmp", 30 + 5 + 10000},
      {"advance", 30},        {"advance", 5},
  };
  // The data moves in blocks of at most 8192 bytes, each written as it was read; the part
  // boundaries cut the blocks too.
  std::int32_t left = 10000;
  std::int32_t position = 4 + 30 + 5;  // on disk 0: the marker, the header, the name
  while (left > 0) {
    // The first block ends at the part boundary: 4000 - 39 = 3961 bytes. The next fills a whole
    // part with 4000, and the last takes the remaining 2039. With parts of 4000 bytes the limit of
    // 8192 is never the smallest of the three.
    std::int32_t block = std::min({left, 8192, 4000 - position % 4000});
    expected.push_back({"advance", block});
    left -= block;
    position += block;
  }
  // The start size of b.cfg is header, name and the 16 bytes of its descriptor, 51 in all. Its two
  // data bytes are not in that figure but come as an advance of their own, before the
  // descriptor's.
  for (Event event : std::vector<Event>{{"Copying: b.cfg", -1},
                                        {"start b.cfg", 30 + 5 + 16},
                                        {"advance", 30},
                                        {"advance", 5},
                                        {"advance", 2},
                                        {"advance", 16},
                                        {"end", 0}}) {
    expected.push_back(event);
  }
  EXPECT_EQ(events, expected);
}

TEST_F(SpanJoin, TheJoinedArchiveTakesTheTimeOfThePartWithTheEndRecord) {
  ZipBuilder builder = ThreeTextures();
  std::filesystem::path last = builder.WriteSet(folder.path(), "set", 2000);
  // Months count from 0, so 4 is May, and -1 for tm_isdst lets mktime decide about summer time.
  // The second is even, so it also survives a store that counts in steps of two seconds, as DOS
  // times do.
  std::tm when{};
  when.tm_year = 2019 - 1900;
  when.tm_mon = 4;
  when.tm_mday = 17;
  when.tm_hour = 10;
  when.tm_min = 30;
  when.tm_sec = 44;
  when.tm_isdst = -1;
  // Must come after the set is written, as writing would give the part a new time, and before the
  // join, which reads it.
  testing_support::SetModified(last, std::mktime(&when));
  ASSERT_EQ(JoinPath(last), 0);
  EXPECT_EQ(testing_support::Modified(os::ToNativePath(target)), std::mktime(&when));
  EXPECT_TRUE(testing_support::IsOwnersAlone(os::ToNativePath(target)));
}

// A last part whose Zip64 records claim two million entries in a directory of a tebibyte: the
// join's list grows with the records it reads and fails at the first that is not there, with
// the memory of a few records.
TEST_F(SpanJoin, ACountThatLiesTakesNoMemoryBeforeItsRecordsAreRead) {
  std::vector<std::string> set = ThreeTextures().BuildSet(2000);
  std::string& last = set.back();
  // Without a comment the end record is exactly 22 bytes long, so this is where it begins.
  const std::size_t end = last.size() - 22;
  // Reads a little-endian number from its highest byte down: the bytes D0 07 give 07 first and
  // then 07D0, which is 2000. The cast keeps bytes above 7F from being extended with their sign.
  auto word = [&last](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(last[at + i]);
    return value;
  };
  const std::uint32_t thisDisk = word(end + 4, 2);
  const std::uint32_t directoryDisk = word(end + 6, 2);
  const std::uint32_t directoryOffset = word(end + 16, 4);
  std::string record =
      ZipBuilder::Zip64EndRecord(2'000'000, std::uint64_t{1} << 40, directoryOffset);
  // The Zip64 end record holds its two disk numbers as four-byte fields at 16 and 20. They are
  // copied from the real end record, so that only the count and the size of the directory are
  // false.
  for (int i = 0; i < 4; ++i) {
    record[16 + i] = static_cast<char>(thisDisk >> (8 * i));
    record[20 + i] = static_cast<char>(directoryDisk >> (8 * i));
  }
  std::string locator = ZipBuilder::Zip64Locator(end);
  locator[4] = static_cast<char>(thisDisk);
  // The record goes in where the end record began, which is the offset given to the locator. The
  // order becomes Zip64 record, locator, end record, as a reader going backwards from the end
  // expects.
  last.insert(end, record + locator);
  for (std::size_t i = 0; i < set.size(); ++i) {
    WriteFile(folder.path() / ("set00" + std::to_string(i + 1) + ".zip"), set[i]);
  }
  parts = static_cast<int>(set.size());
  // Read only after the parts are written, so that building the set does not count towards the
  // limit.
  std::size_t before = testing_support::Allocations();
  EXPECT_LT(JoinPath(folder.path() / ("set00" + std::to_string(set.size()) + ".zip")), 0);
  EXPECT_LT(testing_support::Allocations() - before, 100'000u);
  EXPECT_EQ(FilesIn(JoinedFolder()), 0);
}

TEST_F(SpanJoin, TheTemporaryFolderSettingGetsItsBackslashAndBusyIsKept) {
  std::filesystem::path last = ThreeTextures().WriteSet(folder.path(), "set", 2000);
  std::string joined = os::FromNativePath(JoinedFolder().string());
  // Busy is set to both values beforehand, because a join that simply cleared the flag at its end
  // would pass with false alone.
  for (bool busy : {true, false}) {
    z.TempDir = joined;
    z.Busy = busy;
    target.clear();
    ASSERT_EQ(z.JoinDiskSet(os::FromNativePath(last.string()), target), 0);
    EXPECT_EQ(z.TempDir, joined + "\\");
    EXPECT_EQ(target.rfind(joined + "\\zip", 0), 0u) << target;
    EXPECT_EQ(target.substr(target.size() - 4), ".zip");
    EXPECT_EQ(z.Busy, busy);
    EXPECT_EQ(z.CursorDepth, 0);
  }
  // Both joined archives are still there, so the second join drew a new name instead of writing
  // over the first.
  EXPECT_EQ(FilesIn(JoinedFolder()), 2);
  // A temporary folder that does not exist gives no name.
  z.TempDir = joined + "\\missing";
  EXPECT_EQ(z.MakeTempArchiveName("", ""), "");
  // The target still holds the name from the loop above, so the check for an empty string also
  // shows that a failure before any file is created clears it.
  EXPECT_EQ(z.JoinDiskSet(os::FromNativePath(last.string()), target), -7);
  EXPECT_EQ(z.LastErrorCode, 11027);
  EXPECT_EQ(target, "");
}

// Plants a link and a file under the names the join draws, just before it creates them.
class PlantingEnv : public os::EnvWrapper {
 public:
  std::filesystem::path victim;
  std::vector<std::string> planted;
  // The length of the list counts the attempts. The first name is taken by a link to the victim
  // and the second by a file, while the third stays free. The real call follows each time, so the
  // join meets a name that was occupied at the last moment.
  os::FileHandle CreateNew(const std::string& path) override {
    std::string native = os::ToNativePath(path);
    if (planted.size() == 0) testing_support::PlantLink(victim, native);
    if (planted.size() == 1) WriteFile(native, "planted");
    planted.push_back(native);
    return EnvWrapper::CreateNew(path);
  }
};

TEST_F(SpanJoin, AFileOrLinkPlantedAtTheNextNameIsLeftAlone) {
  PlantingEnv planting;
  planting.victim = out.path() / "victim.cfg";
  WriteFile(planting.victim, "victim");
  TZipArchiver guarded(&application, &planting);
  std::filesystem::path last = ThreeTextures().WriteSet(folder.path(), "set", 2000);
  guarded.TempDir = os::FromNativePath(JoinedFolder().string());
  std::string joined;
  ASSERT_EQ(guarded.JoinDiskSet(os::FromNativePath(last.string()), joined), 0);
  // Three attempts mean that both occupied names were refused and a new one was drawn each time.
  ASSERT_EQ(planting.planted.size(), 3u);
  EXPECT_EQ(os::ToNativePath(joined), planting.planted[2]);
  EXPECT_EQ(ReadFile(planting.victim), "victim");
  EXPECT_TRUE(testing_support::IsPlantedLink(planting.planted[0]));
  EXPECT_EQ(ReadFile(planting.planted[1]), "planted");
  EXPECT_EQ(ReadFile(planting.planted[2]), ThreeTextures().Build());
}

// Lets every write after the first few come up short, as a full disk does.
class FullDiskEnv : public os::EnvWrapper {
 public:
  int writes = 0;
  std::int32_t Write(os::FileHandle file, const void* buffer, std::int32_t count) override {
    // Reports half the bytes as written but writes none. Only the first call reaches the disk, so
    // a partial archive exists that the join has to remove.
    if (++writes > 1) return count / 2;
    return EnvWrapper::Write(file, buffer, count);
  }
};

TEST_F(SpanJoin, AFullDiskFailsTheJoinAndRemovesThePartialArchive) {
  FullDiskEnv full;
  ZipBuilder builder = ThreeTextures();
  builder.entries[0].data = std::string(200'000, 'f');
  std::filesystem::path last = builder.WriteSet(folder.path(), "set", 64'000);
  Outcome outcome = JoinThrough(full, last);
  EXPECT_EQ(outcome.result, -7);
  ASSERT_EQ(outcome.messages.size(), 1u);
  // Any id of a write step will do here; AFailedWriteIsReportedUnderItsOwnStep ties single ids to
  // their steps.
  EXPECT_GE(outcome.messages[0], 11018);
  EXPECT_LE(outcome.messages[0], 11030);
  EXPECT_EQ(outcome.joined, "");
  EXPECT_EQ(FilesIn(JoinedFolder()), 0);
}

// A disk that fills up after a number of bytes: the write that reaches it is cut short.
class DiskOfRoomEnv : public os::EnvWrapper {
 public:
  explicit DiskOfRoomEnv(std::int64_t room) : room_(room) {}
  std::int32_t Write(os::FileHandle file, const void* buffer, std::int32_t count) override {
    // The subtraction is done in 64 bits and the result is never above count, so the cast loses
    // nothing. With room for 150 bytes and 50 used, a write of 9000 puts down 100 and returns 100,
    // and the next returns 0.
    std::int32_t fits = static_cast<std::int32_t>(std::min<std::int64_t>(count, room_ - used_));
    std::int32_t done = fits > 0 ? EnvWrapper::Write(file, buffer, fits) : 0;
    used_ += done;
    return done;
  }
  // The system's own copy meets the same full disk.
  std::int64_t CopyRange(os::FileHandle from, os::FileHandle to, std::int64_t count) override {
    // Shares used_ with Write, so the limit holds for the file as a whole, whichever way the bytes
    // arrive. With no room left it fails with an error code, while Write just returns 0.
    std::int64_t fits = std::min(count, room_ - used_);
    if (fits <= 0) {
      SetLastError(os::kErrorDiskFull);
      return -1;
    }
    std::int64_t done = EnvWrapper::CopyRange(from, to, fits);
    if (done > 0) used_ += done;
    return done;
  }

 private:
  std::int64_t room_;
  std::int64_t used_ = 0;
};

// Wherever the disk fills up, the failure carries the message of the step whose bytes did not
// fit, also when the buffer writes them later.
TEST_F(SpanJoin, AFailedWriteIsReportedUnderItsOwnStep) {
  ZipBuilder builder = ThreeTextures();
  std::string whole = builder.Build();
  // Starting at 1 skips the first local header at offset 0. Positions in the whole archive can
  // serve as room on the disk, because a joined archive has the same bytes in the same order. The
  // first case stops 100 bytes into the data, after a header of 30 and a name of 20.
  std::size_t second = whole.find("PK\x03\x04", 1);
  std::size_t central = whole.find("PK\x01\x02");
  std::size_t end = whole.rfind("PK\x05\x06");
  struct Case {
    const char* name;
    std::int64_t room;
    std::int32_t id;
  } cases[] = {
      {"in the first entry's data", 30 + 20 + 100, 11021},
      {"in the second local header", static_cast<std::int64_t>(second) + 10, 11028},
      {"in the central directory", static_cast<std::int64_t>(central) + 10, 11029},
      {"in the end record", static_cast<std::int64_t>(end) + 5, 11030},
  };
  std::filesystem::path last = builder.WriteSet(folder.path(), "set", 4000);
  for (const Case& c : cases) {
    DiskOfRoomEnv disk(c.room);
    Outcome outcome = JoinThrough(disk, last);
    EXPECT_EQ(outcome.result, -7) << c.name;
    EXPECT_EQ(outcome.messages, std::vector<std::int32_t>{c.id}) << c.name;
    EXPECT_EQ(FilesIn(JoinedFolder()), 0) << c.name;
  }
}

// The output begins just short of 4 GiB, where the offset fields end.
class NearFourGibibytesEnv : public os::EnvWrapper {
 public:
  os::FileHandle CreateNew(const std::string& path) override {
    os::FileHandle file = EnvWrapper::CreateNew(path);
    // The first byte lands at 4294967295 - 200 = 4294967095. An entry takes 30 + 6 + 300 = 336
    // bytes, so whatever follows it starts at 4294967431, past the limit: the second local header
    // in one case, the directory in the other.
    if (file != os::kInvalidHandle) Seek(file, 0xFFFFFFFFll - 200, os::SeekOrigin::Begin);
    return file;
  }
};

// An offset past 4 GiB does not fit its field: Zip64 carries it, never a wrapped word. The
// joined archive (its first 4 GiB a hole) reads as Python reads it, and as the component does.
TEST_F(SpanJoin, AJoinedArchivePastFourGibibytesIsWrittenWithZip64) {
  struct Case {
    const char* name;
    int entries;
  } cases[] = {{"a local header past 4 GiB", 2}, {"the directory past 4 GiB", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZipBuilder builder;
    for (int i = 0; i < c.entries; ++i)
      builder.Add("e" + std::to_string(i) + ".bmp", std::string(300, 'e'));
    std::filesystem::path last = builder.WriteSet(folder.path(), "big", 400);
    NearFourGibibytesEnv high;
    Outcome outcome = JoinThrough(high, last);
    ASSERT_EQ(outcome.result, 0) << testing::PrintToString(outcome.messages);
    std::string joined = os::ToNativePath(outcome.joined);
    // testzip reads every entry and compares its checksum, so wrong offsets show even if the
    // listing looks right. Errors go to the same output and appear in the failure text.
    testing_support::CommandRun peer = testing_support::RunCommand(
        "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "assert z.testzip() is None; print(' '.join('%s@%d' % (i.filename, i.header_offset) "
        "for i in z.infolist()))\" " +
        testing_support::Quoted(joined) + " 2>&1");
    EXPECT_EQ(peer.status, 0) << peer.out;
    std::string expected = "e0.bmp@4294967095";
    if (c.entries == 2) expected += " e1.bmp@4294967431";
    EXPECT_EQ(peer.out, expected + "\n");
    TZipArchiver reading(&application);
    reading.Unattended = true;
    reading.SetZipFileName(outcome.joined);
    ASSERT_EQ(reading.EntryCount(), c.entries);
    EXPECT_EQ(reading.Entries.back().FullLocalHeaderOffset,
              c.entries == 2 ? 4294967431u : 4294967095u);
    std::filesystem::remove(joined);
    for (auto& part : std::filesystem::directory_iterator(folder.path())) {
      std::filesystem::remove(part.path());
    }
  }
}

// Names past 255 bytes are kept whole; a directory whose sizes add up past 2 GiB tells the
// largest total the event can carry.
TEST_F(SpanJoin, LongNamesJoinAndLargeTotalsAreClamped) {
  ZipBuilder builder = ThreeTextures();
  // Each name has 8 + 290 + 4 = 302 bytes, and the two differ only in their last three letters.
  // Cut at 255 bytes they would be the same.
  builder.entries[0].name = "texture\\" + std::string(290, 'n') + ".bmp";
  builder.entries[1].name = "texture\\" + std::string(290, 'n') + ".cfg";
  ASSERT_EQ(Join(builder, 2000), 0) << testing::PrintToString(messages);
  EXPECT_EQ(Joined(), builder.Build());
  EXPECT_EQ(ExpectSingleDisk(Joined()), 3);

  std::vector<std::string> set = ThreeTextures().BuildSet(2000);
  std::string& tail = set.back();
  std::size_t header = tail.find("PK\x01\x02");
  ASSERT_NE(header, std::string::npos);
  std::uint32_t huge = 0xF0000000u;
  // Offset 20 of a central header is the packed size. The new value, 4026531840, is above
  // INT32_MAX on its own, so the total must be clamped.
  std::memcpy(&tail[header + 20], &huge, 4);
  for (std::size_t i = 0; i < set.size(); ++i) {
    WriteFile(folder.path() / ("huge00" + std::to_string(i + 1) + ".zip"), set[i]);
  }
  WatchEvents();
  // The result is left unchecked, because the total is told before any data moves and the false
  // size matters only for that event.
  JoinPath(folder.path() / ("huge00" + std::to_string(set.size()) + ".zip"));
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1], (Event{"bytes", INT32_MAX}));
}

// Counts the moves past the buffers: the system's copies and the large reads.
class CopyCountingEnv : public os::EnvWrapper {
 public:
  int copies = 0;
  std::int64_t CopyRange(os::FileHandle from, os::FileHandle to, std::int64_t count) override {
    ++copies;
    return EnvWrapper::CopyRange(from, to, count);
  }
  std::int32_t Read(os::FileHandle file, void* buffer, std::int32_t count) override {
    // Buffered copying reads at most 64 KiB at a time, so a larger read counts as a move past the
    // buffers.
    if (count > 64 * 1024) ++copies;
    return EnvWrapper::Read(file, buffer, count);
  }
};

TEST_F(SpanJoin, TheDirectCopyAndTheBufferedCopyGiveTheSameArchive) {
  ZipBuilder builder = ThreeTextures();
  std::mt19937 random(3);
  std::string big(300'000, '\0');
  for (char& c : big) c = static_cast<char>(random());
  builder.entries[0].data = big;
  std::filesystem::path last = builder.WriteSet(folder.path(), "set", 70'000);
  std::string joined[2];
  int copies[2];
  for (int watched = 0; watched < 2; ++watched) {
    CopyCountingEnv counting;
    TZipArchiver joiner(&application, &counting);
    // A handler that does nothing is enough to force the buffered way, which moves the small
    // blocks that progress events report. Without one, the join may move long stretches directly;
    // parts of 70000 bytes leave room for reads above 64 KiB.
    if (watched == 1)
      joiner.OnProgress = [](ui::TObject*, zip::ProgressType, const std::string&, std::int32_t) {};
    joiner.TempDir = os::FromNativePath(JoinedFolder().string());
    std::string path;
    ASSERT_EQ(joiner.JoinDiskSet(os::FromNativePath(last.string()), path), 0);
    joined[watched] = ReadFile(os::ToNativePath(path));
    copies[watched] = counting.copies;
  }
  EXPECT_EQ(joined[0], builder.Build());
  EXPECT_EQ(joined[1], joined[0]);
  EXPECT_GT(copies[0], 0);
  EXPECT_EQ(copies[1], 0);
}

TEST_F(SpanJoin, OnARemovableDriveEachDiskIsAskedForOnce) {
  ZipBuilder builder = ThreeTextures();
  std::vector<std::string> set = builder.BuildSet(2000);
  const int d = static_cast<int>(set.size());
  ASSERT_GE(d, 5);
  testing_support::FloppyEnv floppy;
  std::vector<testing_support::FloppyEnv::Disk> disks;
  for (int i = 0; i < d; ++i) {
    std::filesystem::path files = folder.path() / ("disk" + std::to_string(i + 1));
    std::filesystem::create_directory(files);
    WriteFile(files / "set.zip", set[static_cast<std::size_t>(i)]);
    disks.push_back({"PKBACK# 00" + std::to_string(i + 1), files});
  }
  // The first disk is in the drive although the join begins with the last one, so it has to ask
  // before it can read the end record.
  floppy.inserted = disks[0];
  TZipArchiver drive(&application, &floppy);
  drive.TempDir = os::FromNativePath(JoinedFolder().string());
  // The user puts in the disk the component asks for.
  std::vector<int> asked;
  ModalRecorder user([&](const ui::ModalRequest&) {
    asked.push_back(drive.DiskNumber);
    // A negative disk number asks for the last disk: with seven disks, -1 picks index 6, while 0
    // picks the first. The disk must be changed before mrOk is returned, since the join then looks
    // at the drive again.
    floppy.inserted =
        disks[static_cast<std::size_t>(drive.DiskNumber < 0 ? d - 1 : drive.DiskNumber)];
    return ui::mrOk;
  });
  std::string joined;
  ASSERT_EQ(drive.JoinDiskSet("A:\\set.zip", joined), 0);
  std::vector<int> expected = {-1};  // the last disk first, then each disk in turn
  for (int i = 0; i < d; ++i) expected.push_back(i);
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(ReadFile(os::ToNativePath(joined)), builder.Build());
}

// Sets made by the real zip program, renamed to the numbered form.
class PeerSets : public SpanJoin {
 protected:
  PeerSets() {
    std::filesystem::create_directories(folder.path() / "texture" / "panel");
    std::mt19937 random(5);
    // Random bytes do not compress, so this file keeps its 450 KiB in the archive and mostly
    // decides how many parts a size gives, while the other two files shrink to little.
    std::string noise(450 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    WriteFile(folder.path() / "texture" / "fuselage.bmp", noise);
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + " of the panel\r\n";
    WriteFile(folder.path() / "texture" / "panel" / "panel.cfg", text);
    WriteFile(folder.path() / "texture" / "thumbnail.jpg", std::string(20'000, 't'));
  }
  testing_support::CommandRun Shell(const std::string& command) {
    // The redirection stands at the very end, so in a chain of commands it applies to the last one
    // only.
    return testing_support::RunCommand("cd " + testing_support::Quoted(folder.path().string()) +
                                       " && " + command + " 2>&1");
  }
  // zip -s writes name.z01, name.z02 ... name.zip; the numbered form is name001.zip ...
  std::filesystem::path Numbered(const std::string& stem) {
    int n = 1;
    // Stops at the first missing number, which then belongs to the part with the end record: with
    // .z01 and .z02 present, n ends as 3 and the .zip becomes part 003. The pattern has one digit,
    // so a set may have at most nine such parts.
    for (; std::filesystem::exists(folder.path() / (stem + ".z0" + std::to_string(n))); ++n) {
      std::filesystem::rename(folder.path() / (stem + ".z0" + std::to_string(n)),
                              folder.path() / (stem + "00" + std::to_string(n) + ".zip"));
    }
    std::filesystem::path last = folder.path() / (stem + "00" + std::to_string(n) + ".zip");
    std::filesystem::rename(folder.path() / (stem + ".zip"), last);
    parts = n;
    return last;
  }
  // Leaves out the offsets, which may differ between two archives of the same files, and keeps
  // what must agree: name, both sizes and checksum.
  std::vector<std::string> Listing(const std::string& archive) {
    TZipArchiver reader(&application);
    reader.SetZipFileName(os::FromNativePath(archive));
    std::vector<std::string> lines;
    for (const zip::ZipDirEntry& entry : reader.Entries) {
      lines.push_back(std::string(entry.Name) + " " + std::to_string(entry.PackedSize) + " " +
                      std::to_string(entry.UnpackedSize) + " " + std::to_string(entry.Crc32));
    }
    return lines;
  }
};

TEST_F(PeerSets, SetsOfTwoAndMorePartsJoinIntoAnArchiveUnzipAccepts) {
  ASSERT_EQ(Shell("zip -q -r whole.zip texture").status, 0);
  std::vector<std::string> whole = Listing((folder.path() / "whole.zip").string());
  ASSERT_EQ(whole.size(), 3u);
  struct Case {
    const char* size;
    int parts;
  } cases[] = {{"300k", 2}, {"200k", 3}, {"100k", 5}};
  // The 450 KiB that do not compress explain the counts: two parts of 300k, three of 200k and five
  // of 100k.
  for (const Case& c : cases) {
    std::string stem = std::string("set") + c.size;
    ASSERT_EQ(Shell("zip -q -r -s " + std::string(c.size) + " " + stem + ".zip texture").status, 0);
    std::filesystem::path last = Numbered(stem);
    EXPECT_EQ(parts, c.parts) << c.size;
    ASSERT_EQ(JoinPath(last), 0) << c.size;
    std::string path = os::ToNativePath(target);
    testing_support::CommandRun test = Shell("unzip -t " + testing_support::Quoted(path));
    EXPECT_EQ(test.status, 0) << test.out;
    EXPECT_EQ(Listing(path), whole) << c.size;
    // The raw directory has the two folder records as well, while Listing gives only the three
    // files.
    EXPECT_EQ(ExpectSingleDisk(ReadFile(path)), 5) << c.size;  // three files, two folders
    // unzip extracts the same bytes as from the whole archive
    std::string check = "rm -rf x y && mkdir x y && unzip -q -d x whole.zip && unzip -q -d y " +
                        testing_support::Quoted(path) + " && diff -r x y";
    EXPECT_EQ(Shell(check).status, 0) << c.size;
  }
}

TEST_F(SpanJoin, SixtyFiveThousandEntriesOfOneNameAreReadAndJoinedWhole) {
  ZipBuilder builder;
  // 65535 is the largest number the 16-bit count field can hold. An entry takes 30 + 8 + 1 bytes
  // locally and 46 + 8 in the directory, about 6.1 million bytes in all, so the directory itself
  // runs over a part boundary.
  for (int i = 0; i < 65'535; ++i) builder.Add("same.cfg", std::to_string(i % 10));
  ASSERT_EQ(Join(builder, 3'000'000), 0);
  EXPECT_GE(parts, 2);
  EXPECT_EQ(Joined(), builder.Build());
  TZipArchiver reader(&application);
  reader.SetZipFileName(target);
  EXPECT_EQ(reader.EntryCount(), 65'535);
}

}  // namespace
