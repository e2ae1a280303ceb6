/*
 * Runs the os::Env services on real files and checks their results from outside through
 * std::filesystem. A test typically makes a TempFolder, prepares it with WriteFile or the standard
 * library, and hands the service a path turned by Backslashed. Where an error code matters, it is
 * read right after the failing call, before another call can replace it. The DosDateTime test
 * needs no files, and the EnvWrapper test puts a partly overridden Env in front of the real one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "TempFolder.h"
#include "os/DosDateTime.h"
#include "os/Env.h"
#include "os/EnvWrapper.h"
#include "os/PathTests.h"
#include "os/Paths.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// TempFolder gives native paths while the services are called with backslashes, so on a POSIX
// system "/tmp/a" becomes "\tmp\a".
std::string Backslashed(const std::string& native) {
  return os::FromNativePath(native);
}

TEST(Env, AttributesTellFoldersFilesAndMissingPaths) {
  TempFolder folder;
  os::Env& env = *os::Env::Default();
  WriteFile(folder.path() / "Aircraft.cfg", "x");
  std::filesystem::create_directory(folder.path() / "kv7-VAL-data");

  // Masked, because other attribute bits may be set beside the folder bit.
  EXPECT_EQ(env.GetFileAttributes(Backslashed(folder / "kv7-VAL-data")) & os::kAttrDirectory,
            os::kAttrDirectory);
  std::uint32_t file = env.GetFileAttributes(Backslashed(folder / "Aircraft.cfg"));
  // Ruled out first: the bit tests below would mean nothing on the failure value.
  ASSERT_NE(file, os::kInvalidAttributes);
  EXPECT_EQ(file & os::kAttrDirectory, 0u);
  EXPECT_EQ(file & os::kAttrReadOnly, 0u);
  EXPECT_EQ(env.GetFileAttributes(Backslashed(folder / "missing")), os::kInvalidAttributes);
  EXPECT_EQ(env.LastError(), os::kErrorFileNotFound);
  // An empty name is a failure, not another way to say the current folder.
  EXPECT_EQ(env.GetFileAttributes(""), os::kInvalidAttributes);

  // Write permission is taken from owner, group and others alike, so nobody's bit is left to make
  // the file count as writable.
  std::filesystem::permissions(folder.path() / "Aircraft.cfg",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(env.GetFileAttributes(Backslashed(folder / "Aircraft.cfg")) & os::kAttrReadOnly,
            os::kAttrReadOnly);
}

TEST(Env, CreateFolderMakesOneLevelAndFailsWhenItExists) {
  TempFolder folder;
  os::Env& env = *os::Env::Default();
  std::string texture = Backslashed(folder / "texture.4");
  EXPECT_TRUE(env.CreateFolder(texture));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "texture.4"));
  EXPECT_FALSE(env.CreateFolder(texture));
  EXPECT_EQ(env.LastError(), os::kErrorAlreadyExists);
  // The parent "a" does not exist, so this would need two levels; the failed call must not leave
  // "a" behind either.
  EXPECT_FALSE(env.CreateFolder(Backslashed(folder / "a\\b")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a"));
}

TEST(Env, FilesAreWrittenReadSeekedAndDeleted) {
  TempFolder folder;
  os::Env& env = *os::Env::Default();
  std::string name = Backslashed(folder / "data.bin");

  os::FileHandle out = env.CreateForWrite(name);
  ASSERT_NE(out, os::kInvalidHandle);
  EXPECT_EQ(env.Write(out, "0123456789", 10), 10);
  EXPECT_EQ(env.FileSize(out), 10);
  EXPECT_TRUE(env.Close(out));

  os::FileHandle in = env.OpenRead(name);
  ASSERT_NE(in, os::kInvalidHandle);
  // Others may read the file while it is open.
  os::FileHandle second = env.OpenRead(name);
  ASSERT_NE(second, os::kInvalidHandle);
  EXPECT_TRUE(env.Close(second));

  char buffer[16] = {};
  // Seek returns the new position counted from the start: 10 bytes less 4 is 6.
  EXPECT_EQ(env.Seek(in, -4, os::SeekOrigin::End), 6);
  EXPECT_EQ(env.Read(in, buffer, 16), 4);  // a short read at the end of the file
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // At the end of the file a read gives 0, which is no error.
  EXPECT_EQ(env.Read(in, buffer, 16), 0);
  EXPECT_EQ(env.Seek(in, 2, os::SeekOrigin::Begin), 2);
  // Counted from position 2, so 2 + 3 = 5, and the next byte read is '5'.
  EXPECT_EQ(env.Seek(in, 3, os::SeekOrigin::Current), 5);
  EXPECT_EQ(env.Read(in, buffer, 1), 1);
  EXPECT_EQ(buffer[0], '5');
  // A position before the start is refused with -1.
  EXPECT_EQ(env.Seek(in, -1, os::SeekOrigin::Begin), -1);
  EXPECT_TRUE(env.Close(in));

  EXPECT_TRUE(env.DeleteFile(name));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "data.bin"));
  EXPECT_FALSE(env.DeleteFile(name));
  EXPECT_EQ(env.OpenRead(name), os::kInvalidHandle);
  EXPECT_EQ(env.LastError(), os::kErrorFileNotFound);
}

TEST(Env, AFolderIsNotOpenedAsAFile) {
  TempFolder folder;
  EXPECT_EQ(os::Env::Default()->OpenRead(Backslashed(folder.path().string())), os::kInvalidHandle);
}

TEST(Env, CreateForWriteEmptiesAnExistingFile) {
  TempFolder folder;
  WriteFile(folder.path() / "old.bin", "old contents");
  os::Env& env = *os::Env::Default();
  os::FileHandle out = env.CreateForWrite(Backslashed(folder / "old.bin"));
  ASSERT_NE(out, os::kInvalidHandle);
  // Asked before anything is written: opening alone must have emptied the file.
  EXPECT_EQ(env.FileSize(out), 0);
  env.Close(out);
}

TEST(Env, LastWriteDateIsSetAndReadInTwoSecondSteps) {
  TempFolder folder;
  os::Env& env = *os::Env::Default();
  os::FileHandle file = env.CreateForWrite(Backslashed(folder / "dated.zip"));
  ASSERT_NE(file, os::kInvalidHandle);
  // 2024-05-17 13:45:30, local time
  std::int32_t packed =
      static_cast<std::int32_t>(((44u << 9 | 5u << 5 | 17u) << 16) | (13u << 11 | 45u << 5 | 15u));
  // The high 16 bits hold years since 1980 (44), month and day; the low 16 hold hour, minute and
  // half the seconds (15 for 30). An even second comes back unchanged.
  EXPECT_TRUE(env.SetFileDate(file, packed));
  EXPECT_EQ(env.GetFileDate(file), packed);
  env.Close(file);

  // Read by the standard library too, since a mistake shared by SetFileDate and GetFileDate would
  // cancel out above.
  std::time_t written = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(
      std::filesystem::last_write_time(folder.path() / "dated.zip")));
  std::tm local = *std::localtime(&written);
  // tm_year counts from 1900, so 124 is 2024.
  EXPECT_EQ(local.tm_year, 124);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_sec, 30);
}

TEST(DosDateTime, OddSecondsRoundDownAndEarlyTimesClampTo1980) {
  // 31 December 1999, 23:59:59 local time; tm_mon counts from 0.
  std::tm local{};
  local.tm_year = 99;
  local.tm_mon = 11;
  local.tm_mday = 31;
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 59;
  // Lets mktime work out whether summer time applies.
  local.tm_isdst = -1;
  std::int32_t packed = os::DosDateTimeFromTime(std::mktime(&local));
  // 59 / 2 rounds down to 29, which stands for 58 seconds.
  EXPECT_EQ(static_cast<std::uint32_t>(packed) & 0x1F, 29u);
  // The top seven bits are the year: 1999 - 1980 = 19. The unsigned cast keeps the shift from
  // copying a sign bit.
  EXPECT_EQ(static_cast<std::uint32_t>(packed) >> 25, 19u);
  // 0x0021 is year 0, month 1, day 1, so 1970 becomes midnight on 1 January 1980.
  EXPECT_EQ(os::DosDateTimeFromTime(0), static_cast<std::int32_t>(0x00210000));
  EXPECT_EQ(os::TimeFromDosDateTime(0), -1);  // month 0
}

TEST(Env, CurrentAndTemporaryFoldersComeBackInTheBackslashForm) {
  TempFolder folder;
  os::Env& env = *os::Env::Default();
  // The current folder belongs to the whole process, so it is put back below, before the temporary
  // one is destroyed.
  std::string previous = env.CurrentFolder();
  ASSERT_TRUE(env.SetCurrentFolder(Backslashed(folder.path().string())));
  std::string now = env.CurrentFolder();
  // Canonical, because the system may report the folder with its links resolved.
  EXPECT_EQ(now, Backslashed(std::filesystem::canonical(folder.path()).string()));
  EXPECT_EQ(now.find('/'), std::string::npos);
  ASSERT_TRUE(env.SetCurrentFolder(previous));

  std::string temp = env.TempFolder();
  EXPECT_FALSE(temp.empty());
  EXPECT_NE(temp.back(), '\\');
  EXPECT_TRUE(std::filesystem::is_directory(os::ToNativePath(temp)));
}

TEST(EnvWrapper, ForwardsWhatATestDoesNotOverride) {
  TempFolder folder;
  WriteFile(folder.path() / "a.txt", "abc");
  // Overrides one service only; the read further down must still reach the real files.
  struct NoFolders : os::EnvWrapper {
    bool CreateFolder(const std::string&) override {
      SetLastError(os::kErrorAccessDenied);
      return false;
    }
  } env;
  EXPECT_FALSE(env.CreateFolder(Backslashed(folder / "new")));
  EXPECT_EQ(env.LastError(), os::kErrorAccessDenied);
  // The override replaces the real call instead of running beside it.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));
  std::string contents;
  EXPECT_TRUE(os::ReadWholeFile(env, Backslashed(folder / "a.txt"), contents));
  EXPECT_EQ(contents, "abc");
}

TEST(ReadWholeFile, ReadsLargeFilesWholeAndFailsOnMissingOnes) {
  TempFolder folder;
  std::string big(300 * 1024, '\0');
  // As 7 is odd, the bytes run through all 256 values, zero and line ends included, so a read that
  // stops at or converts one of them shows.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteFile(folder.path() / "big.bin", big);
  std::string contents;
  EXPECT_TRUE(os::ReadWholeFile(*os::Env::Default(), Backslashed(folder / "big.bin"), contents));
  EXPECT_EQ(contents, big);
  EXPECT_FALSE(os::ReadWholeFile(*os::Env::Default(), Backslashed(folder / "none"), contents));
  // The failed read must also clear what the successful one left in the string.
  EXPECT_TRUE(contents.empty());
}

}  // namespace
