// What only the POSIX form of the services does: native paths with slashes, and names that
// the file system tells apart by letter case.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "TempFolder.h"
#include "os/Env.h"
#include "os/PathTests.h"
#include "os/Paths.h"

namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(Paths, TurnBackslashesIntoTheNativeSeparatorAndBack) {
  EXPECT_EQ(os::ToNativePath(".\\kv7-VAL-data\\kv7-VAL_files.zip"),
            "./kv7-VAL-data/kv7-VAL_files.zip");
  EXPECT_EQ(os::FromNativePath("/tmp/a/b"), "\\tmp\\a\\b");
  EXPECT_EQ(os::ToNativePath(os::FromNativePath("/x/y z")), "/x/y z");
}

// A working folder deeper than the system's PATH_MAX is told whole.
TEST(Folders, TheCurrentFolderIsToldWholePastPathMax) {
  TempFolder folder;
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  std::string expected = folder.path().string();
  // Made step by step: a path that long cannot be given to the system in one piece.
  while (expected.size() <= PATH_MAX + 100) {
    std::filesystem::create_directory(std::string(200, 'd'));
    std::filesystem::current_path(std::string(200, 'd'));
    expected += "/" + std::string(200, 'd');
  }
  std::string told = os::Env::Default()->CurrentFolder();
  std::filesystem::current_path(before);
  EXPECT_EQ(told, os::FromNativePath(expected));
}

TEST(LetterCase, NamesMatchInAnyCaseAndTheExactNameWins) {
  TempFolder folder;
  os::Env& env = *os::Env::Default();
  std::filesystem::create_directory(folder.path() / "KV7-VAL-DATA");
  WriteFile(folder.path() / "KV7-VAL-DATA" / "Files.ZIP", "upper");
  WriteFile(folder.path() / "Twin.cfg", "mixed");
  WriteFile(folder.path() / "twin.cfg", "lower");
  WriteFile(folder.path() / "TWIN.CFG", "upper");
  std::string base = os::FromNativePath(folder.path().string());
  std::string text;

  // Component by component, through a folder in another case.
  ASSERT_TRUE(os::ReadWholeFile(env, base + "\\kv7-VAL-data\\files.zip", text));
  EXPECT_EQ(text, "upper");
  EXPECT_TRUE(os::IsExistingFolder(env, base + "\\Kv7-Val-Data"));
  // The exact name when it exists; otherwise the first in byte order of those that match.
  ASSERT_TRUE(os::ReadWholeFile(env, base + "\\twin.cfg", text));
  EXPECT_EQ(text, "lower");
  ASSERT_TRUE(os::ReadWholeFile(env, base + "\\Twin.cfg", text));
  EXPECT_EQ(text, "mixed");
  ASSERT_TRUE(os::ReadWholeFile(env, base + "\\tWIN.cfg", text));
  EXPECT_EQ(text, "upper");  // "TWIN.CFG" < "Twin.cfg" < "twin.cfg"

  // A name that exists in no case is created as written, inside the folder found.
  EXPECT_TRUE(env.CreateFolder(base + "\\kv7-val-data\\texture.4"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "KV7-VAL-DATA" / "texture.4"));
  // and one that exists in another case is not made twice
  EXPECT_FALSE(env.CreateFolder(base + "\\KV7-val-data"));
  os::FileHandle file = env.CreateForWrite(base + "\\KV7-VAL-DATA\\New.txt");
  ASSERT_NE(file, os::kInvalidHandle);
  env.Close(file);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "KV7-VAL-DATA" / "New.txt"));
  EXPECT_TRUE(env.DeleteFile(base + "\\kv7-val-data\\new.TXT"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "KV7-VAL-DATA" / "New.txt"));
}

}  // namespace
