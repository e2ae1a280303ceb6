/*
 * Pins down what a new component holds before anything is set, the bit layout of its option sets
 * and of the directory header, and what its setters do to the values given them. Further tests
 * cover the path and text helpers, the nested busy cursor and destruction by the owner. Assigning
 * ZipFileName is the setter with side effects: it reads the directory and fires OnDirUpdate unless
 * the component is in design mode.
 */
#include <gtest/gtest.h>

#include "ModalRecorder.h"
#include "TestApplication.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::TestApplication;
using zip::TZipArchiver;

TEST(Settings, StartWithTheirDefaults) {
  TestApplication application;
  TZipArchiver z(&application);
  EXPECT_EQ(z.ZipFileName(), "");
  EXPECT_EQ(z.DLLDirectory(), "");
  EXPECT_EQ(z.ExtrBaseDir, "");
  EXPECT_TRUE(z.ExtrOptions.Empty());
  EXPECT_TRUE(z.FSpecArgs().empty());
  EXPECT_EQ(z.Password, "");
  EXPECT_EQ(z.PasswordReqCount(), 1u);
  EXPECT_FALSE(z.Unattended);
  EXPECT_FALSE(z.Verbose);
  EXPECT_FALSE(z.Trace);
  EXPECT_EQ(z.TempDir, "");
  EXPECT_EQ(z.CodePage, zip::cpAuto);
  EXPECT_FALSE(z.UseDirOnlyEntries);
  EXPECT_TRUE(z.AddOptions.Empty());
  EXPECT_EQ(z.VersionInfo(), "1.60 N");
  EXPECT_EQ(z.AddCompLevel, 9);
  // 0x1FFFF sets bits 0 to 16. assEXE is bit 17, just past them, so it is left out by default
  // while assJAR is among them.
  EXPECT_EQ(z.AddStoreSuffixes.ToBits(), 0x1FFFFu);
  EXPECT_FALSE(z.AddStoreSuffixes.Contains(zip::assEXE));
  EXPECT_TRUE(z.AddStoreSuffixes.Contains(zip::assJAR));
  EXPECT_EQ(z.SFXOptions.ToBits(), 1u << 4);
  EXPECT_EQ(z.SFXPath, "SfxStub.bin");
  EXPECT_EQ(z.SFXOverWriteMode, zip::OvrConfirm);
  EXPECT_EQ(z.SFXCaption, "Self-extracting Archive");
  EXPECT_EQ(z.KeepFreeOnDisk1, 0);
  EXPECT_EQ(z.MaxVolumeSize, 0);
  EXPECT_EQ(z.MinFreeVolumeSize, 65536);
  EXPECT_TRUE(z.ConfirmErase);
  EXPECT_TRUE(z.FSpecArgsExcl().empty());
  EXPECT_EQ(z.RootDir(), "");
  EXPECT_EQ(z.HowToDelete, zip::htdAllowUndo);
  // run-time state
  EXPECT_EQ(z.OwnerWindow, application.Handle());
  EXPECT_NE(z.OwnerWindow, nullptr);
  EXPECT_EQ(z.LastErrorCode, 0);
  EXPECT_EQ(z.SuccessCount, 0);
  EXPECT_FALSE(z.InHandle.IsOpen());
  EXPECT_EQ(z.CursorDepth, 0);
  EXPECT_FALSE(z.Busy);
  EXPECT_FALSE(z.CancelRequested);
  EXPECT_FALSE(z.IsSpanned);
  EXPECT_TRUE(z.Entries.empty());
  EXPECT_EQ(z.EntryCount(), 0);
}

// The sets' widths and bit positions, and the enumerations' ordinals, as stored files and
// the library know them.
static_assert(sizeof(zip::ExtrOpts) == 1);
// The highest members set the widths: bit 14 needs two bytes here, and bit 17 in AddStoreExts
// needs more than two, hence four.
static_assert(sizeof(zip::AddOpts) == 2);
static_assert(sizeof(zip::AddStoreExts) == 4);
static_assert(sizeof(zip::SFXOpts) == 1);
static_assert(zip::ExtrOpts{zip::ExtrOverWrite}.ToBits() == 1u << 1);
static_assert(zip::ExtrOpts{zip::ExtrDirNames, zip::ExtrTest}.ToBits() == 0x11u);
static_assert(zip::AddOpts{zip::AddEncrypt}.ToBits() == 1u << 10);
static_assert(zip::AddOpts{zip::AddDiskSpanErase}.ToBits() == 1u << 14);
static_assert(zip::AddStoreExts{zip::assEXE}.ToBits() == 1u << 17);
static_assert(zip::pbAbort == 3 && zip::pbCancelAll == 2);
static_assert(zip::ptByteTotal == 4 && zip::ptRunEnd == 2);
// These offsets are those of a central directory header without its 4-byte signature: Method is at
// 10 in the file and 6 here, the local header offset at 42 and 38. The 4-byte field at 34 is off
// its natural alignment, so the struct has to stay packed.
static_assert(offsetof(zip::ZipDirHeader, VersionMadeBy) == 0);
static_assert(offsetof(zip::ZipDirHeader, Method) == 6);
static_assert(offsetof(zip::ZipDirHeader, Crc32) == 12);
static_assert(offsetof(zip::ZipDirHeader, PackedSize) == 16);
static_assert(offsetof(zip::ZipDirHeader, NameLength) == 24);
static_assert(offsetof(zip::ZipDirHeader, ExternalAttributes) == 34);
static_assert(offsetof(zip::ZipDirHeader, LocalHeaderOffset) == 38);

TEST(Settings, SetsIncludeAndExcludeMembers) {
  zip::ExtrOpts options;
  options.Include(zip::ExtrOverWrite);
  options.Include(zip::ExtrFreshen);
  options.Exclude(zip::ExtrFreshen);
  EXPECT_TRUE(options.Contains(zip::ExtrOverWrite));
  EXPECT_FALSE(options.Contains(zip::ExtrFreshen));
}

TEST(Settings, SetterRules) {
  TestApplication application;
  TZipArchiver z(&application);
  struct Case {
    const char* value;
    const char* stored;
  } dll[] = {{"C:\\Lib\\", "C:\\Lib"},
             {"C:\\Lib\\\\", "C:\\Lib\\"},
             {"\\", ""},
             {".\\kv7-VAL-data\\", ".\\kv7-VAL-data"},
             {"plain", "plain"}};
  // One trailing backslash is dropped and no more: of two, one stays, and a lone backslash becomes
  // empty.
  for (const Case& c : dll) {
    z.SetDLLDirectory(c.value);
    EXPECT_EQ(z.DLLDirectory(), c.stored) << c.value;
  }
  // the comparison comes before the backslash is dropped
  z.SetDLLDirectory("C:\\A\\");
  EXPECT_EQ(z.DLLDirectory(), "C:\\A");
  z.SetDLLDirectory("C:\\A");
  EXPECT_EQ(z.DLLDirectory(), "C:\\A");

  z.SetRootDir("C:\\Data");
  EXPECT_EQ(z.RootDir(), "C:\\Data\\");
  // RootDir gains a backslash where DLLDirectory loses one, but an empty value stays empty; a
  // backslash alone would mean the root of the current drive.
  z.SetRootDir("");
  EXPECT_EQ(z.RootDir(), "");
  z.SetRootDir("D:\\");
  EXPECT_EQ(z.RootDir(), "D:\\");

  const std::pair<std::uint32_t, std::uint32_t> counts[] = {
      {20, 15}, {0, 0}, {15, 15}, {3, 3}, {0xFFFFFFFFu, 15}};
  // Values above 15 are stored as 15. The value is unsigned, so 0xFFFFFFFF counts as very large
  // and not as -1, and 0 is kept.
  for (auto [value, stored] : counts) {
    z.SetPasswordReqCount(value);
    EXPECT_EQ(z.PasswordReqCount(), stored) << value;
  }

  z.SetVersionInfo("2.00");
  EXPECT_EQ(z.VersionInfo(), "1.60 N");
}

TEST(Settings, ListsAreCopiedIntoTheComponentsOwn) {
  TestApplication application;
  TZipArchiver z(&application);
  std::vector<std::string>& own = z.FSpecArgs();
  std::vector<std::string> given = {"*.bmp", "*.cfg"};
  z.SetFSpecArgs(given);
  given.push_back("later");
  // Assignment fills the existing list and does not put another in its place, so references taken
  // earlier stay good.
  EXPECT_EQ(&z.FSpecArgs(), &own);
  EXPECT_EQ(z.FSpecArgs(), (std::vector<std::string>{"*.bmp", "*.cfg"}));
  z.FSpecArgs().push_back("*.*");
  EXPECT_EQ(z.FSpecArgs().size(), 3u);
  z.SetFSpecArgsExcl({"*.txt"});
  EXPECT_EQ(z.FSpecArgsExcl(), std::vector<std::string>{"*.txt"});
}

TEST(Settings, ZipFileNameReadsTheDirectoryOnEveryAssignment) {
  TestApplication application;
  TZipArchiver z(&application);
  int updates = 0;
  z.OnDirUpdate = [&](ui::TObject* sender) {
    EXPECT_EQ(sender, &z);
    ++updates;
  };
  // The same name twice still counts twice, as does a missing file or an empty name: three
  // assignments, three updates.
  z.SetZipFileName("missing.zip");
  z.SetZipFileName("missing.zip");
  z.SetZipFileName("");
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(z.EntryCount(), 0);
  // not while a form designer edits the component
  z.SetDesigning(true);
  z.SetZipFileName("x.zip");
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(z.ZipFileName(), "x.zip");
}

TEST(Settings, EntryCountIsZeroWithoutAnArchiveWhateverEntriesHolds) {
  TestApplication application;
  TZipArchiver z(&application);
  z.Entries.push_back({});
  EXPECT_EQ(z.EntryCount(), 0);
  // Design mode lets the name be set without reading a.zip, so the entry pushed by hand survives
  // and the count becomes 1.
  z.SetDesigning(true);
  z.SetZipFileName("a.zip");
  EXPECT_EQ(z.EntryCount(), 1);
  z.ClearEntries();
  EXPECT_TRUE(z.Entries.empty());
  EXPECT_EQ(z.EntryCount(), 0);
}

TEST(Helpers, PathsAndTexts) {
  EXPECT_EQ(zip::WithTrailingBackslash(""), "");
  EXPECT_EQ(zip::WithTrailingBackslash("C:\\Data"), "C:\\Data\\");
  EXPECT_EQ(zip::WithTrailingBackslash("C:\\"), "C:\\");
  EXPECT_EQ(zip::ToBackslashes("a/b/c.bmp"), "a\\b\\c.bmp");
  EXPECT_EQ(zip::ToBackslashes("a\\b"), "a\\b");
  const std::uint8_t name[] = {'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(zip::TextFromBuffer(name, 3), "abc");
  const std::uint8_t early[] = {'a', 'b', 0, 'd', 'e'};
  std::string cut = zip::TextFromBuffer(early, 5);
  // The length given is kept, but everything from the first zero on becomes zero: 'd' and 'e' are
  // lost and three zero bytes follow "ab".
  EXPECT_EQ(cut.size(), 5u);
  EXPECT_EQ(cut.substr(0, 2), "ab");
  EXPECT_EQ(cut.substr(2), std::string(3, '\0'));
  // Cuts fall where a character begins: "é" is two bytes.
  EXPECT_EQ(zip::CutOnCharacter("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(zip::CutOnCharacter("ab\xC3\xA9", 4), "ab\xC3\xA9");
  EXPECT_EQ(zip::CutOnCharacter("abcd", 2), "ab");
}

TEST(BusyCursor, NestsAndRestoresTheCursorShownBefore) {
  TestApplication application;
  TZipArchiver z(&application);
  ASSERT_EQ(ui::ScreenCursor(), ui::crDefault);
  z.BeginBusyCursor();
  z.BeginBusyCursor();
  EXPECT_EQ(z.CursorDepth, 2);
  z.EndBusyCursor();
  EXPECT_EQ(ui::ScreenCursor(), ui::crHourGlass);
  z.EndBusyCursor();
  EXPECT_EQ(ui::ScreenCursor(), ui::crDefault);
  EXPECT_EQ(z.CursorDepth, 0);
  // A surplus End at depth 0 is ignored; a depth of -1 would make the next Begin count to 0 and
  // not to 1.
  z.EndBusyCursor();
  EXPECT_EQ(z.CursorDepth, 0);
  EXPECT_EQ(ui::ScreenCursor(), ui::crDefault);
}

TEST(Ownership, TheOwnerDestroysTheComponentWithItsRecords) {
  auto application = std::make_unique<TestApplication>();
  // The application given here owns the component and destroys it, so the test keeps a plain
  // pointer and does not delete it.
  auto* z = new TZipArchiver(application.get());
  zip::ZipDirEntry entry;
  entry.ExtraLength = 4;
  // Both pointers lead into storage that Entries handed out, so they are good only while that list
  // exists.
  entry.ExtraField = reinterpret_cast<const std::uint8_t*>(z->Entries.Keep(5));
  entry.Name = z->Entries.KeepText("t.bmp");
  z->Entries.push_back(entry);
  EXPECT_EQ(application->ComponentCount(), 1);
  application.reset();  // no leak or double free: checked by the sanitizer build
}

}  // namespace
