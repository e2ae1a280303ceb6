/*
 * Writes small archives, whole, cut or altered in a byte or two, and has TZipArchiver read their
 * directories. Setting the archive's name is what starts a read; the component then answers
 * through its handlers, which the fixture turns into a list of message codes, a count of directory
 * updates and a list of reported names. Each test compares these records with the component's own
 * fields afterwards. The records only grow, so a test that reads several archives empties the ones
 * it checks before each read. Components built on another environment stand in where a drive has
 * to fail or a disk has to be asked for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>

#include "AllocationCount.h"
#include "CountingEnv.h"
#include "FloppyEnv.h"
#include "ModalRecorder.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "ZipBuilder.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::CountingEnv;
using testing_support::ModalRecorder;
using testing_support::TempFolder;
using testing_support::TestApplication;
using testing_support::WriteFile;
using testing_support::ZipBuilder;
using zip::TZipArchiver;
namespace fs = std::filesystem;

// The environment and the application are declared before the component that is given pointers to
// them, so they outlive it: its destructor may still close a file through `env`.
class DirectoryReader : public ::testing::Test {
 protected:
  DirectoryReader() {
    z.Unattended = false;
    // The code is taken from the component and not from the handler's arguments, so LastErrorCode
    // has to be set before OnMessage is called.
    z.OnMessage = [this](ui::TObject*, std::int32_t, const std::string&) {
      messages.push_back(z.LastErrorCode);
    };
    z.OnDirUpdate = [this](ui::TObject*) { ++dirUpdates; };
    // The number passed along is the entry's place in the directory, counted from 1; entries that
    // are left out use up a number too.
    z.OnNewName = [this](ui::TObject*, std::int32_t seq, const zip::ZipDirEntry& entry) {
      newNames.emplace_back(seq, entry.Name);
    };
  }

  // With the default name each call writes over the archive before it. The path comes back in the
  // component's own form, ready for Read.
  std::string Write(const std::string& bytes, const std::string& name = "kv7-VAL_files.zip") {
    WriteFile(folder.path() / name, bytes);
    return os::FromNativePath(folder / name);
  }
  // Setting the name reads the archive even when it is the name already set; some tests count on
  // that to read one file again under other options.
  void Read(const std::string& path) { z.SetZipFileName(path); }
  // Holds for one failed read: exactly one message, and no name, count or start kept. In a loop
  // `messages` and `dirUpdates` must be reset first, or the codes and updates of the case before
  // would be counted as well.
  void ExpectFailedWith(std::int32_t id) {
    EXPECT_EQ(messages, std::vector<std::int32_t>{id});
    EXPECT_EQ(z.ZipFileName(), "");
    EXPECT_EQ(z.EntryCount(), 0);
    EXPECT_EQ(z.ArchiveStart, 0);
    ExpectCleanedUp();
  }
  // Applies to a read that succeeded as much as to one that failed: the owner hears of the
  // directory once, the file is closed, and every change of the cursor has been taken back.
  void ExpectCleanedUp() {
    EXPECT_EQ(dirUpdates, 1);
    EXPECT_FALSE(z.InHandle.IsOpen());
    EXPECT_EQ(z.CursorDepth, 0);
    EXPECT_EQ(ui::ScreenCursor(), ui::crDefault);
  }
  // Goes over Entries itself and not up to EntryCount, so after a failed read it would still list
  // the records read before the failure.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const zip::ZipDirEntry& entry : z.Entries) names.emplace_back(entry.Name);
    return names;
  }

  TempFolder folder;
  TestApplication application;
  CountingEnv env;
  TZipArchiver z{&application, &env};
  ModalRecorder boxes;
  std::vector<std::int32_t> messages;
  int dirUpdates = 0;
  std::vector<std::pair<std::int32_t, std::string>> newNames;
};

TEST_F(DirectoryReader, ReadsEveryEntryOfAPlainArchive) {
  ZipBuilder builder;
  builder.Add("cockpit.bmp", std::string(300, 'c')).Add("fuselage.bmp", "body").Add("t.cfg", "");
  // Only the middle entry gets an extra field, a comment and the encryption flag, so its
  // neighbours show that nothing spills over from one record to the next.
  builder.entries[1].extra = "EXTRA";
  builder.entries[1].comment = "a comment";
  builder.entries[1].flags = 1;
  std::string path = Write(builder.Build());
  Read(path);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(boxes.requests.empty());
  ASSERT_EQ(z.EntryCount(), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"cockpit.bmp", "fuselage.bmp", "t.cfg"}));
  const zip::ZipDirEntry& body = z.Entries[1];
  // The unary plus makes a copy of the field: the records are packed, and the reference EXPECT_EQ
  // takes cannot bind to their members.
  EXPECT_EQ(+body.UnpackedSize, 4u);
  EXPECT_EQ(+body.PackedSize, 4u);
  EXPECT_EQ(+body.Crc32, testing_support::Crc32Of("body"));
  EXPECT_EQ(+body.Method, 0);
  EXPECT_EQ(+body.LastModDate, 0x5A21);
  // The second local header follows the whole first entry: 30 fixed bytes, 11 of the name
  // \"cockpit.bmp\" and 300 of data, so it starts at 341.
  EXPECT_EQ(+body.LocalHeaderOffset, 30u + 11 + 300);
  EXPECT_TRUE(body.IsEncrypted);
  EXPECT_EQ(body.Comment, "a comment");
  ASSERT_NE(body.ExtraField, nullptr);
  // An extra field is raw bytes, so the text is built with its length rather than up to a
  // terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.ExtraField), 5), "EXTRA");
  EXPECT_EQ(z.Entries[0].ExtraField, nullptr);
  EXPECT_FALSE(z.Entries[0].IsEncrypted);
  EXPECT_EQ(newNames.front(), std::make_pair(1, std::string("cockpit.bmp")));
  EXPECT_EQ(newNames.back().first, 3);
  EXPECT_EQ(z.ArchiveStart, 0);
  EXPECT_EQ(z.ZipFileName(), path);
  EXPECT_EQ(z.LastDiskNumber, 0);
  EXPECT_FALSE(z.IsSpanned);
  EXPECT_EQ(z.DriveRoot, os::Env::Default()->VolumeRootOf(path));
  ExpectCleanedUp();
}

TEST_F(DirectoryReader, TheLayoutCasesOfTheEndRecord) {
  ZipBuilder two;
  two.Add("a.bmp", "aaaa").Add("b.bmp", "bb");
  std::string plain = two.Build();

  ZipBuilder commented = two;
  commented.comment = "Veldmark Air Lines repaint";
  ZipBuilder padded = two;
  // The plain archive has 200 bytes: 39 and 37 for the two local headers with names and data, 51
  // for each central header and 22 for the end record. 312 zeros then bring the file to 512.
  padded.suffix = std::string(512 - plain.size() % 512, '\0');
  // Zeros count as padding only when they fill the file up to a whole 512-byte block.
  ZipBuilder padded512 = two;
  // 824 zeros end the file at 1024, on a boundary again, but a padding of 512 bytes or more is no
  // longer taken for one and gives the warning.
  padded512.suffix = std::string(512 + 512 - plain.size() % 512, '\0');
  ZipBuilder zerosUnaligned = two;
  // 311 zeros end the file at 511, one byte short of the boundary.
  zerosUnaligned.suffix = std::string(511 - plain.size() % 512, '\0');
  ZipBuilder appended = two;
  appended.suffix = std::string(100, 'J');
  ZipBuilder stub = two;
  // The stub moves everything back by 1000 bytes while the archive's own offsets leave it out;
  // ArchiveStart has to make up the difference.
  stub.prefix = std::string(1000, 'S');
  ZipBuilder empty;
  // The record claims a comment that the file does not hold: read as unzip reads it.
  ZipBuilder commentPastTheEnd = two;
  commentPastTheEnd.commentLength = 30;
  ZipBuilder shortComment = two;
  shortComment.comment = "cut";
  shortComment.commentLength = 30;

  // 10203 stands for bytes in front of the archive, 10204 for an end that does not fit the end
  // record. Both only warn: the entries are read and the name is kept.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::int32_t> warnings;
    int entries;
    std::int32_t archiveStart;
    std::string comment;
  } cases[] = {
      {"empty archive", empty.Build(), {}, 0, 0, ""},
      {"plain", plain, {}, 2, 0, ""},
      {"a comment", commented.Build(), {}, 2, 0, "Veldmark Air Lines repaint"},
      {"zero padding to 512", padded.Build(), {}, 2, 0, ""},
      {"100 bytes appended", appended.Build(), {10204}, 2, 0, ""},
      {"zero padding of 512 and more", padded512.Build(), {10204}, 2, 0, ""},
      {"zeros short of a 512 boundary", zerosUnaligned.Build(), {10204}, 2, 0, ""},
      {"1000-byte stub in front", stub.Build(), {10203}, 2, 1000, ""},
      {"a comment length past the end", commentPastTheEnd.Build(), {10204}, 2, 0, ""},
      {"a comment cut short", shortComment.Build(), {10204}, 2, 0, "cut"},
  };
  // The handlers append, so codes and boxes are emptied for each case. The update count is not, as
  // nothing here looks at it.
  for (const Case& c : cases) {
    messages.clear();
    boxes.requests.clear();
    std::string path = Write(c.bytes);
    Read(path);
    EXPECT_EQ(messages, c.warnings) << c.name;
    EXPECT_EQ(boxes.requests.size(), c.warnings.size()) << c.name;
    EXPECT_EQ(z.EntryCount(), c.entries) << c.name;
    EXPECT_EQ(z.ArchiveStart, c.archiveStart) << c.name;
    EXPECT_EQ(z.ArchiveComment, c.comment) << c.name;
    EXPECT_EQ(z.ZipFileName(), path) << c.name;
    // RealFileSize is the size of the file on disk, with whatever stands before or after the
    // archive.
    EXPECT_EQ(z.RealFileSize, static_cast<std::int32_t>(c.bytes.size())) << c.name;
  }
  // The appended junk is not part of the archive.
  Read(Write(appended.Build()));
  EXPECT_EQ(z.ArchiveSize, static_cast<std::int32_t>(plain.size()));
  // The end record without a comment takes 22 bytes, so in the 200-byte archive it starts at 178,
  // whatever is appended.
  EXPECT_EQ(z.EndRecordOffset, static_cast<std::int32_t>(plain.size()) - 22);
  Read(Write(empty.Build()));
  EXPECT_EQ(z.CentralDirStart, 0);
}

// Between 2 and 4 GiB an archive needs no Zip64, and its offsets pass 31 bits: a sparse file
// of 2.5 GiB lists as any other.
TEST_F(DirectoryReader, AnArchiveOfTwoAndAHalfGibibytesIsRead) {
  // 2,684,354,560 is above 2^31 and below 2^32: it fits the 32-bit fields of the format, but would
  // turn negative in a signed 32-bit variable.
  constexpr std::uint32_t kBig = 0xA0000000u;
  testing_support::ZipEntrySpec big;
  big.name = "big.bmp";
  std::string front = ZipBuilder::LocalHeader(big);  // its data follows as a hole
  // Offsets 18 and 22 of a local header hold the packed and the unpacked size. They are written by
  // hand because the entry has no data in memory to take them from.
  std::memcpy(&front[18], &kBig, 4);
  std::memcpy(&front[22], &kBig, 4);
  testing_support::ZipEntrySpec after;
  after.name = "after.cfg";
  after.data = "after";
  // The sum is made in 64 bits. The first header is 37 bytes with its name, so the second one
  // starts at 2,684,354,597.
  std::uint64_t second = front.size() + std::uint64_t{kBig};
  std::string back = ZipBuilder::LocalHeader(after);
  std::uint64_t central = second + back.size();
  std::string bigCentral = ZipBuilder::CentralHeader(big, {0, 0});
  // In a central header the same two sizes are at offsets 20 and 24.
  std::memcpy(&bigCentral[20], &kBig, 4);
  std::memcpy(&bigCentral[24], &kBig, 4);
  std::string directory =
      bigCentral + ZipBuilder::CentralHeader(after, {0, static_cast<std::uint32_t>(second)});
  // Used for its end record alone; its Build would lay the entries out without the hole.
  ZipBuilder two;
  two.entries = {big, after};
  back += directory + two.EndRecord(0, 0, static_cast<std::uint32_t>(directory.size()),
                                    static_cast<std::uint32_t>(central));
  fs::path path = folder.path() / "big.zip";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(front.data(), static_cast<std::streamsize>(front.size()));
    // Seeking past the end and writing there leaves the hole. The block around the stream closes
    // the file before it is read.
    out.seekp(static_cast<std::streamoff>(second));
    out.write(back.data(), static_cast<std::streamsize>(back.size()));
  }
  Read(os::FromNativePath(path.string()));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(z.ZipFileName(), os::FromNativePath(path.string()));
  ASSERT_EQ(z.EntryCount(), 2);
  // Copied out of the packed records, which a reference cannot bind to.
  std::uint32_t packed = z.Entries[0].PackedSize;
  std::uint64_t offset = z.Entries[1].LocalHeaderOffset;
  EXPECT_EQ(packed, kBig);
  EXPECT_EQ(offset, second);
  EXPECT_EQ(z.CentralDirStart, static_cast<std::int64_t>(central));
  EXPECT_EQ(z.ArchiveSize, static_cast<std::int64_t>(fs::file_size(path)));
  EXPECT_EQ(z.ArchiveStart, 0);
  // Removed at once, since a file system that keeps no holes would hold all 2.5 GiB of it.
  fs::remove(path);
}

TEST_F(DirectoryReader, DirectoryEntriesAreLeftOutButCounted) {
  ZipBuilder builder;
  // A name counts as a folder when it ends in a slash, and also when it is a bare drive such as
  // \"C:\".
  builder.Add("docs/", "").Add("docs/readme.txt", "hello").Add("C:", "");
  std::string path = Write(builder.Build());
  Read(path);
  EXPECT_EQ(Names(), std::vector<std::string>{"docs\\readme.txt"});
  EXPECT_EQ(z.DirOnlyCount, 2);
  // The file is reported as number 2, because the folder left out before it keeps number 1.
  EXPECT_EQ(newNames, (std::vector<std::pair<std::int32_t, std::string>>{{2, "docs\\readme.txt"}}));
  // With this option the same archive lists all three names, slashes turned into backslashes, and
  // the count of folders left out goes back to 0.
  z.UseDirOnlyEntries = true;
  Read(path);
  EXPECT_EQ(Names(), (std::vector<std::string>{"docs\\", "docs\\readme.txt", "C:"}));
  EXPECT_EQ(z.DirOnlyCount, 0);
}

TEST_F(DirectoryReader, NamesFromFatHostsComeFromTheOemCodePage) {
  ZipBuilder builder;
  // The same bytes are stored twice, for host 0 (FAT) and host 3 (Unix). Byte 0x81 is a u with
  // diaeresis in the OEM code page and becomes two bytes of UTF-8 for the first; for the second it
  // stays as stored.
  builder.Add("gr\x81n/t\x81r.bmp", "x", 0).Add("gr\x81n/t\x81r.bmp", "y", 3);
  // A name a DOS or Windows zipper marked as UTF-8 (7-Zip, WinRAR, WinZip) is one already.
  builder.Add("\xE4\xB8\x96\xE7\x95\x8C.bmp", "z", 0);
  // Flag bit 11 marks the name as UTF-8. Without it host 0 would have the bytes converted a second
  // time.
  builder.entries.back().flags = 0x0800;
  // WinZip's and WinRAR's Unicode Path field gives the name when it is the stored name's (its
  // CRC), and is passed over when it is another's.
  builder.Add("__.bmp", "u", 0);
  builder.entries.back().extra = testing_support::UnicodePathExtra(
      "\xE4\xB8\x96\xE7\x95\x8C.bmp", testing_support::Crc32Of("__.bmp"));
  builder.Add("old.bmp", "o", 0);
  builder.entries.back().extra =
      testing_support::UnicodePathExtra("new.bmp", testing_support::Crc32Of("else"));
  Read(Write(builder.Build()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"gr\xC3\xBCn\\t\xC3\xBCr.bmp", "gr\x81n\\t\x81r.bmp",
                                               "\xE4\xB8\x96\xE7\x95\x8C.bmp",
                                               "\xE4\xB8\x96\xE7\x95\x8C.bmp", "old.bmp"}));

  // Names are looked at eight bytes at a time: one such byte in any place of a word, or in
  // the bytes after the last whole word, is converted.
  ZipBuilder places;
  std::vector<std::string> expected;
  // The 19 letters make two words of eight and a rest of three: places 0 to 15 fall into the
  // words, 16 to 18 into the rest.
  for (std::size_t at = 0; at < 19; ++at) {
    std::string name = "abcdefghijklmnopqrs";
    name[at] = '\x84';
    places.Add(name, "", 0);
    // The one OEM byte turns into two, so the converted name has 20 bytes, and the letters after
    // it must move on by one.
    expected.push_back(name.substr(0, at) + "\xC3\xA4" + name.substr(at + 1));
  }
  Read(Write(places.Build(), "places.zip"));
  EXPECT_EQ(Names(), expected);
}

// By itself the component converts for hosts 0 and 6, and for host 11 at version 50 but not at 20.
// cpNone drops the conversion for host 0 and keeps it for 6 and for 11 at 50; cpOEM converts even
// for host 3.
TEST_F(DirectoryReader, ConvertEntryTextFollowsHostVersionAndCodePage) {
  struct Case {
    zip::CodePageOpts codePage;
    int host;
    int version;
    bool converted;
  } cases[] = {
      {zip::cpAuto, 0, 20, true},  {zip::cpAuto, 3, 20, false},  {zip::cpAuto, 6, 20, true},
      {zip::cpNone, 6, 20, true},  {zip::cpNone, 0, 20, false},  {zip::cpAuto, 11, 50, true},
      {zip::cpNone, 11, 50, true}, {zip::cpAuto, 11, 20, false}, {zip::cpOEM, 3, 20, true},
  };
  for (const Case& c : cases) {
    // ConvertEntryText takes the code page, host and version from the component and not from
    // arguments, so all three are set before each call.
    z.CodePage = c.codePage;
    z.EntryHost = c.host;
    z.EntryVersion = c.version;
    EXPECT_EQ(z.ConvertEntryText("\x81\x84 ok", false),
              c.converted ? "\xC3\xBC\xC3\xA4 ok" : "\x81\x84 ok")
        << c.codePage << " " << c.host << " " << c.version;
  }
  z.CodePage = zip::cpOEM;
  // The second argument turns the conversion round, from UTF-8 to the OEM code page. The euro sign
  // has no place there, and its three bytes become a single question mark.
  EXPECT_EQ(z.ConvertEntryText("\xC3\xBC\xC3\xA4 ok \xE2\x82\xAC", true), "\x81\x84 ok ?");
}

TEST_F(DirectoryReader, AMissingFileOnlyTellsTheOwner) {
  // A value no read of this test would give: finding it afterwards shows that the read turned back
  // before touching the disk fields.
  z.LastDiskNumber = 4;
  std::string path = os::FromNativePath(folder / "missing.zip");
  Read(path);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(dirUpdates, 1);
  // Unlike an archive that cannot be read, a file that is not there keeps its name in the
  // component, with no entries.
  EXPECT_EQ(z.ZipFileName(), path);
  EXPECT_EQ(z.EntryCount(), 0);
  EXPECT_EQ(z.LastDiskNumber, 4);
  EXPECT_EQ(z.CursorDepth, 0);
}

TEST_F(DirectoryReader, FilesThatAreNoArchiveFail11036) {
  // One input is shorter than the 22 bytes of an end record, one is long enough to be searched in
  // vain, and one is empty.
  for (const std::string& bytes :
       {std::string("0123456789"), std::string(5000, 'T') + "\nA text file\n", std::string()}) {
    messages.clear();
    dirUpdates = 0;
    boxes.requests.clear();
    Read(Write(bytes));
    ExpectFailedWith(11036);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, std::string(zip::FALLBACK) + "11036");
  }
}

// The first part of a set has no end record, so the label of its disk decides: \"PKBACK# 001\"
// gives 11037, no label or the label of another disk 11045. Bytes of no archive on a disk labelled
// as part of a set give 11038.
TEST_F(DirectoryReader, TheDiskOfASetTellsWhichPartIsMissing) {
  ZipBuilder builder;
  builder.Add("a.bmp", std::string(200, 'a')).Add("b.bmp", std::string(200, 'b'));
  std::vector<std::string> parts = builder.BuildSet(300);
  ASSERT_GE(parts.size(), 2u);
  struct Case {
    std::string bytes;
    const char* label;
    std::int32_t id;
  } cases[] = {
      {parts[0], "PKBACK# 001", 11037},
      {parts[0], "", 11045},
      {parts[0], "PKBACK# 002", 11045},
      {std::string(400, 'x'), "PKBACK# 003", 11038},
  };
  for (const Case& c : cases) {
    messages.clear();
    dirUpdates = 0;
    // The label is read during the call, so it has to be in place before Read.
    env.label = c.label;
    Read(Write(c.bytes));
    ExpectFailedWith(c.id);
    EXPECT_TRUE(z.IsSpanned || c.id == 11038);
  }
}

TEST_F(DirectoryReader, BrokenDirectoriesFail) {
  ZipBuilder tooMany;
  tooMany.Add("a.bmp", "a").Add("b.bmp", "b");
  // Two entries are there and five are claimed. Behind the second only the 22 bytes of the end
  // record are left, too few for a central header of 46, which gives 11013.
  tooMany.totalEntries = 5;
  ZipBuilder tooManyWithComment = tooMany;
  // Now 22 + 40 = 62 bytes follow the last entry. A third header can be read from them, but its
  // signature is wrong, so the code changes to 11015.
  tooManyWithComment.comment = std::string(40, 'c');
  ZipBuilder wrongSignature;
  wrongSignature.Add("a.bmp", "a").Add("b.bmp", "b");
  // Off by one in its last digit, and in the second header, so that one record has been read when
  // the failure comes.
  wrongSignature.entries[1].centralSignature = 0x02014b51;
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t id;
  } cases[] = {
      {"count larger than the directory", tooMany.Build(), 11013},
      {"the same with room for a header", tooManyWithComment.Build(), 11015},
      {"a wrong signature", wrongSignature.Build(), 11015},
  };
  for (const Case& c : cases) {
    messages.clear();
    dirUpdates = 0;
    Read(Write(c.bytes));
    ExpectFailedWith(c.id);
    // the records read before the failure stay until the next read
    EXPECT_GE(z.Entries.size(), 1u) << c.name;
  }
}

// Sets a 16-bit field of the first central header.
std::string PatchCentral(std::string bytes, std::size_t offset, std::uint16_t value) {
  // The first match is taken, so the data of an archive passed here must not hold these four bytes
  // itself. The text is a copy, and the caller's archive stays as it was.
  std::size_t at = bytes.find("PK\x01\x02");
  // Fields of a zip header are little-endian: the low byte comes first.
  bytes[at + offset] = static_cast<char>(value & 0xFF);
  bytes[at + offset + 1] = static_cast<char>(value >> 8);
  return bytes;
}

TEST_F(DirectoryReader, CutAndLyingFieldsFailWithTheirMessages) {
  ZipBuilder one;
  one.Add("a.bmp", "a");
  std::string plain = one.Build();
  std::string hugeDirectory = plain;
  hugeDirectory[hugeDirectory.size() - 10] = '\x7F';  // directory size 0x7Fxxxxxx
  // Offsets 28, 30 and 32 of a central header are the lengths of the name, the extra field and the
  // comment. 0xFFFF claims 65,535 bytes in a file of little more than a hundred, and each length
  // has a code of its own.
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t id;
  } cases[] = {
      {"a name longer than the file", PatchCentral(plain, 28, 0xFFFF), 11017},
      {"an extra field longer than the file", PatchCentral(plain, 30, 0xFFFF), 10201},
      {"a comment longer than the file", PatchCentral(plain, 32, 0xFFFF), 11022},
      {"a directory larger than the file", hugeDirectory, 10201},
  };
  for (const Case& c : cases) {
    messages.clear();
    dirUpdates = 0;
    Read(Write(c.bytes));
    // Only the last code is compared, so a warning may come before the failure.
    EXPECT_EQ(messages.back(), c.id) << c.name;
    EXPECT_EQ(z.ZipFileName(), "") << c.name;
    ExpectCleanedUp();
  }
}

TEST_F(DirectoryReader, FailuresOfOtherKindsAreReportedWithTheirText) {
  ZipBuilder one;
  one.Add("a.bmp", "a");
  std::string path = Write(one.Build());
  // The exception comes out of the owner's handler in the middle of the read. It must not reach
  // the caller of SetZipFileName, and the file and the cursor are put back as after any other
  // failure.
  z.OnNewName = [](ui::TObject*, std::int32_t, const zip::ZipDirEntry&) {
    throw std::runtime_error("no more names");
  };
  Read(path);
  ExpectFailedWith(10202);
  // The exception's own text is put behind the message's text.
  EXPECT_EQ(z.LastMessage, std::string(zip::FALLBACK) + "10202no more names");
  messages.clear();
  dirUpdates = 0;
  // Running out of memory has a code of its own, apart from that of other exceptions.
  z.OnNewName = [](ui::TObject*, std::int32_t, const zip::ZipDirEntry&) { throw std::bad_alloc(); };
  Read(path);
  ExpectFailedWith(10103);
}

TEST_F(DirectoryReader, ADriveThatCannotBeReadFails11004) {
  struct Unreadable : CountingEnv {
    bool GetVolumeInformation(const std::string&, os::VolumeInformation&) override {
      // The error is set before the answer false, as the system call does it.
      SetLastError(os::kErrorNotReady);
      return false;
    }
  } unreadable;
  // The environment is given at construction, so the failing drive needs a component of its own;
  // `boxes` records its message box all the same.
  TZipArchiver other(&application, &unreadable);
  std::vector<std::int32_t> seen;
  other.OnMessage = [&](ui::TObject*, std::int32_t, const std::string&) {
    seen.push_back(other.LastErrorCode);
  };
  ZipBuilder one;
  one.Add("a.bmp", "a");
  other.SetZipFileName(Write(one.Build()));
  EXPECT_EQ(seen, std::vector<std::int32_t>{11004});
  EXPECT_EQ(other.ZipFileName(), "");
  EXPECT_EQ(boxes.requests.size(), 1u);
}

TEST_F(DirectoryReader, ASingleArchiveIsOnItsOwnDisk) {
  ZipBuilder one;
  one.Add("a.bmp", "a");
  // Left over as if from a set read earlier; reading a single archive has to put it back to 0.
  z.DiskNumber = 5;
  Read(Write(one.Build()));
  EXPECT_EQ(z.DiskNumber, 0);
}

TEST_F(DirectoryReader, ADiskPromptCancelledDuringTheReadShowsNoFurtherBox) {
  // The last disk of a set on a floppy; its directory starts on the first disk.
  ZipBuilder builder;
  builder.Add("a.bmp", std::string(200, 'a')).Add("b.bmp", std::string(200, 'b'));
  std::vector<std::string> parts = builder.BuildSet(300);
  ASSERT_GE(parts.size(), 2u);
  std::filesystem::create_directory(folder.path() / "last");
  WriteFile(folder.path() / "last" / "set.zip", parts.back());
  // A reference, so the change below is made in the part itself, which is then written out.
  std::string& end = parts.back();
  std::size_t record = end.rfind("PK\x05\x06");
  // Offset 6 of the end record is the 16-bit number of the disk on which the directory starts.
  // Zero sends the reader from the last disk to the first, which is not in the drive.
  end[record + 6] = 0;  // the directory starts on disk 0
  end[record + 7] = 0;
  WriteFile(folder.path() / "last" / "set.zip", end);
  testing_support::FloppyEnv floppy;
  // The label names the disk by its number from 1, so the last part's label carries the count of
  // parts.
  floppy.inserted = testing_support::FloppyEnv::Disk{"PKBACK# 00" + std::to_string(parts.size()),
                                                     folder.path() / "last"};
  TZipArchiver other(&application, &floppy);
  std::vector<std::int32_t> seen;
  other.OnMessage = [&](ui::TObject*, std::int32_t, const std::string&) {
    seen.push_back(other.LastErrorCode);
  };
  // Answers every box with Cancel and takes the boxes while it exists.
  ModalRecorder cancel([](const ui::ModalRequest&) { return ui::mrCancel; });
  other.SetZipFileName("A:\\set.zip");
  ASSERT_EQ(cancel.requests.size(), 1u);  // the prompt for the first disk, nothing after it
  // The owner still hears of the cancelled read through OnMessage; only the box is spared.
  EXPECT_EQ(seen, std::vector<std::int32_t>{11007});
  EXPECT_EQ(other.ZipFileName(), "");
  EXPECT_FALSE(other.InHandle.IsOpen());
}

TEST_F(DirectoryReader, ASetOnAFixedDriveIsReadAcrossItsParts) {
  ZipBuilder builder;
  for (int i = 0; i < 12; ++i)
    builder.Add("part" + std::to_string(i) + ".bmp", std::string(90, 'p'));
  // The last part holds the end record, so its path is the one to open.
  std::filesystem::path last = builder.WriteSet(folder.path(), "kv7-VAL_files", 400);
  std::size_t parts = builder.BuildSet(400).size();
  ASSERT_GE(parts, 4u);
  Read(os::FromNativePath(last.string()));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(z.EntryCount(), 12);
  EXPECT_EQ(z.Entries.back().Name, "part11.bmp");
  EXPECT_TRUE(z.IsSpanned);
  // Disks are numbered from 0: the last of six parts is disk 5. After the read the component
  // stands on that disk again.
  EXPECT_EQ(z.LastDiskNumber, static_cast<std::int32_t>(parts - 1));
  EXPECT_EQ(z.DiskNumber, static_cast<std::int32_t>(parts - 1));
  ExpectCleanedUp();
}

TEST_F(DirectoryReader, AMissingPartOfASetFails11001) {
  ZipBuilder builder;
  for (int i = 0; i < 12; ++i)
    builder.Add("part" + std::to_string(i) + ".bmp", std::string(90, 'p'));
  std::filesystem::path last = builder.WriteSet(folder.path(), "kv7-VAL_files", 400);
  std::vector<std::string> parts = builder.BuildSet(400);
  // remove the part on which the central directory starts
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // The first part with a central header is the one where the directory starts. The loop ends
    // before the last part, so the file that is opened below is never the one removed.
    if (parts[i].find("PK\x01\x02") != std::string::npos) {
      char number[24];
      // File names count the parts from 1 with three digits: parts[0] is in the file ending in
      // 001.zip.
      std::snprintf(number, sizeof number, "%03zu", i + 1);
      std::filesystem::remove(folder.path() / ("kv7-VAL_files" + std::string(number) + ".zip"));
      break;
    }
  }
  Read(os::FromNativePath(last.string()));
  ExpectFailedWith(11001);
}

TEST_F(DirectoryReader, QuietEndRecordSearchAnswersFalse) {
  zip::ZipEndRecord end{};
  // Sets the file directly and calls the search by itself, without the rest of a directory read.
  z.ReadFileName = os::FromNativePath(folder / "none.zip");
  EXPECT_FALSE(z.LocateEndRecord(end, false));
  // Quiet covers only a file without an end record. One that cannot be opened is still reported.
  EXPECT_EQ(messages, std::vector<std::int32_t>{11002});
  z.ReadFileName = Write("not an archive at all, but long enough to be searched");
  // Called again and again, as a join's search does: each call closes the file it left open.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(z.LocateEndRecord(end, false));
  EXPECT_EQ(env.opens, 5);
  // Five searches open the file five times, and each but the first closes the one before: four
  // closes, with the last file still open.
  EXPECT_EQ(env.closes, 4);
  EXPECT_TRUE(z.InHandle.IsOpen());
  EXPECT_EQ(messages.size(), 1u);
  {
    TZipArchiver other(&application, &env);
    other.ReadFileName = z.ReadFileName;
    EXPECT_FALSE(other.LocateEndRecord(end, false));
  }
  // and a component destroyed with a file open closes it
  EXPECT_EQ(env.opens, 6);
  // The other component opened a sixth time and closed that file in its destructor; the file of
  // `z` is the one still open.
  EXPECT_EQ(env.closes, 5);
}

TEST_F(DirectoryReader, ACommentClaimingToRunPastTheEndIsTakenFromWhatIsThere) {
  ZipBuilder builder;
  builder.Add("a.bmp", "a");
  builder.comment = "short";
  // 300 bytes are claimed and five are there. The comment is what the file holds, and the
  // difference costs a warning, not the archive.
  builder.commentLength = 300;
  Read(Write(builder.Build()));
  EXPECT_EQ(messages, std::vector<std::int32_t>{10204});
  EXPECT_EQ(z.ArchiveComment, "short");
}

// The directory is read in large pieces into one array of records, whose names, extra fields
// and comments are kept in a few large blocks: a handful of reads and of allocations, not one
// allocation or three per entry. Names as textures have them, past any short-text room.
TEST_F(DirectoryReader, The65535EntryDirectoryCostsAHandfulOfReadsAndAllocations) {
  // 65,535 is the most the end record's 16-bit count can hold, so this directory still does
  // without Zip64 records.
  ZipBuilder builder;
  builder.entries.reserve(65535);
  for (int i = 0; i < 65535; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "texture/kv7_VAL_fuselage_part_%05d_t.dds", i);
    builder.Add(name, "");
    // The length is given because the literal holds a zero byte. The nine bytes are a two-byte
    // tag, a two-byte length of 5 and five bytes of data.
    builder.entries.back().extra = std::string("UT\x05\x00\x03\x01\x02\x03\x04", 9);
    // Entries 7 and 65,534 are both multiples of seven, so the two looked at below have a comment.
    if (i % 7 == 0) builder.entries.back().comment = "a comment of its own";
  }
  std::string path = Write(builder.Build());
  Read(path);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(z.EntryCount(), 65535);
  EXPECT_EQ(z.Entries[65534].Name, "texture\\kv7_VAL_fuselage_part_65534_t.dds");
  EXPECT_EQ(z.Entries[65534].Comment, "a comment of its own");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(z.Entries[3].ExtraField), 2), "UT");
  EXPECT_EQ(newNames.size(), 65535u);
  // The directory comes to about 6.5 MB, 96 bytes an entry and the comments; fewer than 200 reads
  // means more than 32,000 bytes a read.
  EXPECT_LT(env.reads, 200);

  // Read again without the test's own record of the names, counting what is allocated against
  // what a directory of one entry costs (the drive's checks, the paths, the file).
  z.OnNewName = nullptr;
  auto allocationsOf = [this](const std::string& archive) {
    // The archive is built and written while the argument is made, before this count is taken, so
    // only the read is measured.
    std::size_t before = testing_support::Allocations();
    Read(archive);
    return testing_support::Allocations() - before;
  };
  ZipBuilder one;
  one.Add("texture/kv7_VAL_fuselage_part_00000_t.dds", "");
  std::size_t ofOne = allocationsOf(Write(one.Build(), "one.zip"));
  ASSERT_EQ(z.EntryCount(), 1);
  std::size_t ofMany = allocationsOf(path);
  ASSERT_EQ(z.EntryCount(), 65535);
  EXPECT_EQ(z.Entries[7].Comment, "a comment of its own");
  // The bound is a difference from the one-entry read, so the fixed costs of a read cancel out and
  // a single allocation per entry would break it by far.
  EXPECT_LT(ofMany, ofOne + 20) << "allocations for 65,535 entries";
}

}  // namespace

namespace {

// Writes the value in place, lowest byte first, as zip records keep it: 2^40 gives a 1 in the
// sixth byte and zeros in the others. All eight bytes must lie within the text.
void Set64(std::string& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

// More entries than the end record's 16 bits count, as Zip64 records give them; with data in
// front of the archive as well.
TEST_F(DirectoryReader, Zip64RecordsGiveMoreThan65535Entries) {
  ZipBuilder many;
  many.zip64 = true;
  // Cut to 16 bits this count would be 66,000 - 65,536 = 464, so a reader that passed over the
  // Zip64 records could not reach the right number.
  for (int i = 0; i < 66000; ++i) many.Add("t" + std::to_string(i) + ".cfg", "");
  for (const std::string& front : {std::string(), std::string("JUNKJUNK")}) {
    SCOPED_TRACE(front.size());
    messages.clear();
    ZipBuilder shifted = many;
    shifted.prefix = front;
    Read(Write(shifted.Build()));
    // Junk in front costs the same warning as with 32-bit records, and ArchiveStart takes up its
    // eight bytes.
    EXPECT_EQ(messages,
              front.empty() ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{10203});
    ASSERT_EQ(z.EntryCount(), 66000);
    EXPECT_EQ(z.Entries.back().Name, "t65999.cfg");
    EXPECT_EQ(z.ArchiveStart, static_cast<std::int64_t>(front.size()));
  }
}

// An end record that counts fewer entries than the directory holds refuses the archive: its
// last entries would be left out without a word. One that counts more fails as before.
TEST_F(DirectoryReader, ACountThatLeavesEntriesOutRefusesTheArchive) {
  ZipBuilder three;
  three.Add("a.bmp", "a").Add("b.bmp", "b").Add("c.bmp", "c");
  // Both counted entries are intact; only the third header behind them shows that the count is
  // wrong.
  three.totalEntries = 2;
  Read(Write(three.Build()));
  ExpectFailedWith(11046);
  three.totalEntries = 3;
  Read(Write(three.Build()));
  EXPECT_EQ(z.EntryCount(), 3);
}

// A Zip64 end record that carries data of its own is found where its locator says, as long as
// its size reaches to the locator and no further; the library reads the same records (its
// table in LibraryTest).
TEST_F(DirectoryReader, Zip64EndRecordsWithDataOfTheirOwnAreFoundThroughTheLocator) {
  // The size field leaves out the record's first 12 bytes, so the 56 fixed bytes give 44, and 52
  // with eight more of data. A size of 44 then ends eight bytes before the locator and is
  // accepted; 60 ends eight bytes beyond the locator's start, and 40 does not cover the fixed
  // fields.
  struct Case {
    const char* name;
    std::string extensible;
    std::optional<std::uint64_t> size;
    bool reads;
  } cases[] = {
      {"8 bytes of extensible data", std::string(8, 'x'), {}, true},
      {"data its size leaves uncounted", std::string(8, 'x'), 44, true},
      {"a size that reaches past the locator", std::string(8, 'x'), 60, false},
      {"a size short of the fixed fields", "", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZipBuilder two;
    two.zip64 = true;
    two.zip64Extensible = c.extensible;
    two.zip64RecordSize = c.size;
    two.Add("a.bmp", "a").Add("b.bmp", "b");
    messages.clear();
    Read(Write(two.Build()));
    if (c.reads) {
      EXPECT_EQ(messages, std::vector<std::int32_t>{});
      ASSERT_EQ(z.EntryCount(), 2);
      EXPECT_EQ(z.Entries.back().Name, "b.bmp");
    } else {
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(z.ZipFileName(), "");
    }
  }
}

// Zip64 records that lie: each fails with a message, holds no memory for what it claims, and
// leaves the component clean; an offset that lies only moves the archive, as a 32-bit one does.
TEST_F(DirectoryReader, HostileZip64RecordsFail) {
  ZipBuilder two;
  two.zip64 = true;
  two.Add("a.bmp", "a").Add("b.bmp", "b");
  const std::string bytes = two.Build();
  const std::size_t record = bytes.find("PK\x06\x06");
  const std::size_t locator = bytes.find("PK\x06\x07");
  // From the start of the record, the size is at 4, the disk at 16, the count of entries at 32,
  // and the directory's size and offset at 40 and 48. `reads` marks the one lie that moves the
  // archive and does not fail it.
  struct Case {
    const char* name;
    std::size_t at;
    std::uint64_t value;
    bool reads = false;
  } cases[] = {
      {"a record that claims 2^63 entries", record + 32, std::uint64_t{1} << 63},
      {"a directory size that wraps", record + 40, ~std::uint64_t{0}},
      {"a directory larger than what is in front of it", record + 40, 1 << 20},
      {"a directory offset past any file", record + 48, std::uint64_t{1} << 62, true},
      {"a record size past the locator", record + 4, 1 << 20},
      {"a record on disk 2^31", record + 16, std::uint64_t{1} << 31},
      {"a locator past the end, no record in front", record, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hostile = bytes;
    // The record's own position with the value 0 marks the last case, which no single number can
    // make: the signature is spoiled so that no record is found in front of the locator, and the
    // locator points 2^40 bytes into the file.
    if (c.at == record && c.value == 0) {
      hostile[record + 2] = 'X';  // not a record
      Set64(hostile, locator + 8, std::uint64_t{1} << 40);
    } else if (c.at == record + 16) {
      // The disk number has 32 bits, and Set64 would run on into the field after it. 0x80 in the
      // top byte gives 2^31, which is negative when taken as a signed 32-bit number.
      hostile[c.at] = 0;
      hostile[c.at + 3] = static_cast<char>(0x80);
    } else {
      Set64(hostile, c.at, c.value);
    }
    messages.clear();
    dirUpdates = 0;
    Read(Write(hostile));
    ASSERT_FALSE(messages.empty());
    if (c.reads) {
      EXPECT_EQ(messages, std::vector<std::int32_t>{10203});
      EXPECT_EQ(z.EntryCount(), 2);
    } else {
      EXPECT_NE(messages.back(), 10203);  // a failure, after the move if one was seen
      EXPECT_EQ(z.ZipFileName(), "");
    }
    // Room may be made only for entries the file can hold: setting it aside by the claimed count
    // would fail here long before any header is looked at.
    EXPECT_LE(z.Entries.capacity(), 2u);
    ExpectCleanedUp();
  }
}
