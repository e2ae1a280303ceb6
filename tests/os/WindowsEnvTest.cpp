// What only the Win32 form of the services does: backslash paths are native, drives have
// letters, names match in any letter case by themselves.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "os/Env.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "os/Windows.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(Paths, BackslashPathsAreNativeAndSlashesTurnIntoBackslashes) {
  EXPECT_EQ(os::ToNativePath(".\\kv7-VAL-data\\kv7-VAL_files.zip"),
            ".\\kv7-VAL-data\\kv7-VAL_files.zip");
  EXPECT_EQ(os::FromNativePath("C:/a/b"), "C:\\a\\b");
  EXPECT_EQ(os::ToNativePath(os::FromNativePath("C:\\x\\y z")), "C:\\x\\y z");
}

TEST(LetterCase, NamesMatchInAnyCase) {
  TempFolder folder;
  os::Env& env = *os::Env::Default();
  std::filesystem::create_directory(folder.path() / "KV7-VAL-DATA");
  WriteFile(folder.path() / "KV7-VAL-DATA" / "Files.ZIP", "upper");
  std::string base = os::FromNativePath(folder.path().string());
  std::string text;

  ASSERT_TRUE(os::ReadWholeFile(env, base + "\\kv7-VAL-data\\files.zip", text));
  EXPECT_EQ(text, "upper");
  EXPECT_TRUE(os::IsExistingFolder(env, base + "\\Kv7-Val-Data"));
  EXPECT_TRUE(env.CreateFolder(base + "\\kv7-val-data\\texture.4"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "KV7-VAL-DATA" / "texture.4"));
  EXPECT_FALSE(env.CreateFolder(base + "\\KV7-val-data"));
  EXPECT_EQ(env.LastError(), os::kErrorAlreadyExists);
  EXPECT_TRUE(env.DeleteFile(base + "\\kv7-val-data\\FILES.zip"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "KV7-VAL-DATA" / "Files.ZIP"));
}

TEST(Drives, TheSystemDriveHasALetterARootAndAVolume) {
  os::Env& env = *os::Env::Default();
  TempFolder folder;
  std::string full = env.FullPathName(os::FromNativePath(folder.path().string()));
  ASSERT_GE(full.size(), 3u);
  ASSERT_EQ(full[1], ':');
  std::string root = env.VolumeRootOf(full);
  EXPECT_EQ(root, full.substr(0, 3));
  std::uint32_t letter = static_cast<std::uint32_t>(std::toupper(full[0]) - 'A');
  EXPECT_NE(env.GetLogicalDrives() & (1u << letter), 0u);
  EXPECT_EQ(env.GetDriveType(root), os::kDriveFixed);
  std::uint64_t free = 0, total = 0;
  ASSERT_TRUE(env.GetDiskFreeSpaceEx(root, free, total));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
}

TEST(Drives, ALetterWithoutADriveHasNoRoot) {
  os::Env& env = *os::Env::Default();
  std::uint32_t drives = env.GetLogicalDrives();
  char unused = 0;
  for (char letter = 'Q'; letter <= 'Y' && unused == 0; ++letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) unused = letter;
  }
  ASSERT_NE(unused, 0);
  std::string root = std::string(1, unused) + ":\\";
  EXPECT_EQ(env.VolumeRootOf(root + "kv7\\a.zip"), root);
  EXPECT_EQ(env.GetDriveType(root), os::kDriveNoRootDir);
  os::VolumeInformation info;
  EXPECT_FALSE(env.GetVolumeInformation(root, info));
}

TEST(Drives, FullPathNamesTakeTheCurrentFolderAndDropDots) {
  os::Env& env = *os::Env::Default();
  TempFolder folder;
  std::string base = os::FromNativePath(folder.path().string());
  std::string previous = env.CurrentFolder();
  ASSERT_TRUE(env.SetCurrentFolder(base));
  EXPECT_EQ(env.FullPathName(".\\kv7-VAL-data\\..\\Aircraft.cfg"),
            env.CurrentFolder() + "\\Aircraft.cfg");
  ASSERT_TRUE(env.SetCurrentFolder(previous));
}

// A writer holds its new copy open without sharing its deletion; one that died left a copy
// nobody holds, which the next write removes.
TEST(ReplaceFileContents, RemovesAbandonedCopiesAndLeavesAHeldOne) {
  TempFolder folder;
  WriteFile(folder.path() / "Aircraft.cfg", "old");
  WriteFile(folder.path() / ".Aircraft.cfg.a1b2c3", "abandoned");
  WriteFile(folder.path() / ".Aircraft.cfg.held00", "being written");
  HANDLE held = ::CreateFileW((folder.path() / ".Aircraft.cfg.held00").wstring().c_str(),
                              GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  ASSERT_TRUE(os::Env::Default()->ReplaceFileContents(
      os::FromNativePath((folder.path() / "Aircraft.cfg").string()), "new"));
  ::CloseHandle(held);
  EXPECT_EQ(ReadFile(folder.path() / "Aircraft.cfg"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / ".Aircraft.cfg.a1b2c3"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / ".Aircraft.cfg.held00"));
}

}  // namespace
