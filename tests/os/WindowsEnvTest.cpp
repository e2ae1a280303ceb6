// What only the Win32 form of the services does: backslash paths are native, drives have
// letters, names match in any letter case by themselves.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "os/Env.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "os/Windows.h"
#include "os/WindowsReplace.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(Paths, BackslashPathsAreNativeAndSlashesTurnIntoBackslashes) {
  EXPECT_EQ(os::ToNativePath(".\\kv7-VAL-data\\kv7-VAL_files.zip"),
            ".\\kv7-VAL-data\\kv7-VAL_files.zip");
  // Forward slashes are accepted from the native side, but the rest of the program sees
  // backslashes only.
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

  // Both the folder and the file are asked for in a letter case other than the one they were made
  // in.
  ASSERT_TRUE(os::ReadWholeFile(env, base + "\\kv7-VAL-data\\files.zip", text));
  EXPECT_EQ(text, "upper");
  EXPECT_TRUE(os::IsExistingFolder(env, base + "\\Kv7-Val-Data"));
  EXPECT_TRUE(env.CreateFolder(base + "\\kv7-val-data\\texture.4"));
  // Looking under the first spelling shows that the subfolder went into the existing folder.
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "KV7-VAL-DATA" / "texture.4"));
  // The name differs from the existing folder in letter case only, so it counts as taken.
  EXPECT_FALSE(env.CreateFolder(base + "\\KV7-val-data"));
  EXPECT_EQ(env.LastError(), os::kErrorAlreadyExists);
  EXPECT_TRUE(env.DeleteFile(base + "\\kv7-val-data\\FILES.zip"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "KV7-VAL-DATA" / "Files.ZIP"));
}

TEST(Drives, TheSystemDriveHasALetterARootAndAVolume) {
  os::Env& env = *os::Env::Default();
  TempFolder folder;
  std::string full = env.FullPathName(os::FromNativePath(folder.path().string()));
  // The checks below read index 1 and take the first three characters, as "C:\" from "C:\Temp\x",
  // so a shorter path must stop the test.
  ASSERT_GE(full.size(), 3u);
  ASSERT_EQ(full[1], ':');
  std::string root = env.VolumeRootOf(full);
  EXPECT_EQ(root, full.substr(0, 3));
  // Bit 0 of the drive mask is A:, so C: gives 2 and the mask 1 << 2. The letter is raised first
  // because a path may spell it in lower case.
  std::uint32_t letter = static_cast<std::uint32_t>(std::toupper(full[0]) - 'A');
  EXPECT_NE(env.GetLogicalDrives() & (1u << letter), 0u);
  // This holds only where the temporary folder lies on a fixed drive.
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
  // The second condition ends the search at the first free letter. If Q to Y are all in use,
  // unused stays 0 and the assertion below stops the test.
  for (char letter = 'Q'; letter <= 'Y' && unused == 0; ++letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) unused = letter;
  }
  ASSERT_NE(unused, 0);
  std::string root = std::string(1, unused) + ":\\";
  // The root is taken from the path's text, so a drive that does not exist still gets one.
  // GetDriveType is the call that tells it is missing.
  EXPECT_EQ(env.VolumeRootOf(root + "kv7\\a.zip"), root);
  EXPECT_EQ(env.GetDriveType(root), os::kDriveNoRootDir);
  os::VolumeInformation info;
  EXPECT_FALSE(env.GetVolumeInformation(root, info));
}

TEST(Drives, FullPathNamesTakeTheCurrentFolderAndDropDots) {
  os::Env& env = *os::Env::Default();
  TempFolder folder;
  std::string base = os::FromNativePath(folder.path().string());
  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow. That also has to happen before TempFolder is destroyed, because Windows does not
  // remove a folder that is a process's current one.
  std::string previous = env.CurrentFolder();
  ASSERT_TRUE(env.SetCurrentFolder(base));
  // The expected text starts from CurrentFolder() and not from base, so it does not matter if the
  // system spells the folder differently.
  EXPECT_EQ(env.FullPathName(".\\kv7-VAL-data\\..\\Aircraft.cfg"),
            env.CurrentFolder() + "\\Aircraft.cfg");
  ASSERT_TRUE(env.SetCurrentFolder(previous));
}

// A writer holds its new copy open without sharing its deletion; one that died left a copy
// nobody holds, which the next write removes.
TEST(ReplaceFileContents, RemovesAbandonedCopiesAndLeavesAHeldOne) {
  TempFolder folder;
  WriteFile(folder.path() / "Aircraft.cfg", "old");
  // Both planted names follow one pattern: a dot, the file's name, a dot and six characters. Only
  // the open handle on the second tells them apart.
  WriteFile(folder.path() / ".Aircraft.cfg.a1b2c3", "abandoned");
  WriteFile(folder.path() / ".Aircraft.cfg.held00", "being written");
  // While this handle is open without FILE_SHARE_DELETE, Windows refuses to delete the file. It
  // must stay open until the replace has returned, or this copy would look abandoned too.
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

// A new content keeps the attributes the file had, and a new file is not hidden (the copy is,
// while it is written).
TEST(ReplaceFileContents, TheFileKeepsItsAttributesAndANewOneIsNotHidden) {
  TempFolder folder;
  std::wstring path = (folder.path() / "Aircraft.cfg").wstring();
  std::string name = os::FromNativePath((folder.path() / "Aircraft.cfg").string());
  // The comparison is limited to these three bits. FILE_ATTRIBUTE_NORMAL is not among them, so
  // that case compares 0 with 0 and fails if the replace leaves any of the three set.
  constexpr DWORD kShown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  for (DWORD attributes :
       {DWORD{FILE_ATTRIBUTE_NORMAL}, DWORD{FILE_ATTRIBUTE_ARCHIVE}, DWORD{FILE_ATTRIBUTE_HIDDEN},
        DWORD{FILE_ATTRIBUTE_SYSTEM}, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE}}) {
    WriteFile(folder.path() / "Aircraft.cfg", "old");
    // The attributes are set after the write because Windows gives a newly created file the
    // archive bit, which would spoil the cases that start without it.
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes));
    DWORD before = ::GetFileAttributesW(path.c_str()) & kShown;
    ASSERT_TRUE(os::Env::Default()->ReplaceFileContents(name, "new")) << attributes;
    EXPECT_EQ(ReadFile(folder.path() / "Aircraft.cfg"), "new") << attributes;
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) & kShown, before) << attributes;
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Each round starts without the file, and after the last round the name is free, so the
    // replace below the loop has to create it.
    std::filesystem::remove(folder.path() / "Aircraft.cfg");
  }
  ASSERT_TRUE(os::Env::Default()->ReplaceFileContents(name, "made"));
  // Only the hidden bit is checked, since a new file may well carry the archive bit.
  EXPECT_EQ(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  // Nothing else stays behind in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A replace that stops half-way leaves the new content only in the copy: it is moved into
// place, and nothing is lost.
TEST(ReplaceFileContents, AReplaceThatStopsHalfWayLosesNothing) {
  TempFolder folder;
  std::wstring target = (folder.path() / "Aircraft.cfg").wstring();
  std::wstring copy = (folder.path() / ".Aircraft.cfg.n3wn3w").wstring();
  std::wstring backup = (folder.path() / ".Aircraft.cfg.b4ckup").wstring();
  // The two errors leave different states behind. With oldMovedAway false, the target still holds
  // "old". With it true, the target's name is free and "old" lies under the backup name. In both,
  // "new" exists only in the copy.
  struct Case {
    const char* name;
    DWORD error;
    bool oldMovedAway;
  } cases[] = {{"1176: the copy could not be renamed", ERROR_UNABLE_TO_MOVE_REPLACEMENT, false},
               {"1177: the copy could not be moved", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true}};
  for (const Case& c : cases) {
    WriteFile(folder.path() / "Aircraft.cfg", "old");
    WriteFile(folder.path() / ".Aircraft.cfg.n3wn3w", "new");
    // Takes the place of the system's replace call. PutInPlace hands it the target, the copy and
    // the backup, in that order, and learns of a failure from the false result and the thread's
    // last error.
    auto halfWay = [&](const std::wstring& replaced, const std::wstring&,
                       const std::wstring& saved) {
      // The move comes before SetLastError because it may change the last error itself.
      if (c.oldMovedAway) ::MoveFileExW(replaced.c_str(), saved.c_str(), 0);
      ::SetLastError(c.error);
      return false;
    };
    DWORD error = 0;
    // The replace step reports failure, yet the whole must succeed, because PutInPlace finishes
    // the move on its own.
    EXPECT_TRUE(
        os::windows::PutInPlace(target, copy, backup, FILE_ATTRIBUTE_ARCHIVE, halfWay, &error))
        << c.name;
    EXPECT_EQ(ReadFile(folder.path() / "Aircraft.cfg"), "new") << c.name;
    EXPECT_FALSE(std::filesystem::exists(copy)) << c.name;
    // In the second case the old content was moved here, so it has to be deleted once the new
    // content is in place.
    EXPECT_FALSE(std::filesystem::exists(backup)) << c.name;
  }
  // Another failure leaves the old content in place and takes the copy away.
  WriteFile(folder.path() / "Aircraft.cfg", "old");
  WriteFile(folder.path() / ".Aircraft.cfg.n3wn3w", "new");
  // This failure touches no file, so there is nothing to finish and PutInPlace has to report it.
  auto refused = [](const std::wstring&, const std::wstring&, const std::wstring&) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  };
  DWORD error = 0;
  EXPECT_FALSE(os::windows::PutInPlace(target, copy, backup, 0, refused, &error));
  // The copy is deleted on the way out, and that step must not replace the error that the caller
  // gets.
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadFile(folder.path() / "Aircraft.cfg"), "old");
  EXPECT_FALSE(std::filesystem::exists(copy));
}

}  // namespace
