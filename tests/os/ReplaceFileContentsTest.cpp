/*
 * Runs ReplaceFileContents of the default Env on real files, each test in a TempFolder of its own.
 * Success must leave exactly the new bytes, and a refusal must leave what stood under that name.
 * Paths are built in native form and pass through FromNativePath before Env sees them.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "os/Env.h"
#include "os/Paths.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// The iterator does not go into subfolders, but it does return names that begin with a dot, so a
// working copy left beside the file raises the count.
std::size_t EntriesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(ReplaceFileContents, ReplacesTheWholeFileAndLeavesNothingBeside) {
  TempFolder folder;
  auto file = folder.path() / "Aircraft.cfg";
  // The old content is far longer than the five new bytes, so a write that failed to cut the file
  // off would leave a tail of 'o'.
  WriteFile(file, std::string(5000, 'o'));
  ASSERT_TRUE(
      os::Env::Default()->ReplaceFileContents(os::FromNativePath(file.string()), "new\r\n"));
  EXPECT_EQ(ReadFile(file), "new\r\n");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplaceFileContents, CreatesAMissingFile) {
  TempFolder folder;
  auto file = folder.path() / "new.cfg";
  ASSERT_TRUE(
      os::Env::Default()->ReplaceFileContents(os::FromNativePath(file.string()), "x=1\r\n"));
  EXPECT_EQ(ReadFile(file), "x=1\r\n");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplaceFileContents, RefusesAReadOnlyFile) {
  TempFolder folder;
  auto file = folder.path() / "Aircraft.cfg";
  WriteFile(file, "keep me");
  namespace fs = std::filesystem;
  // Only the file loses its write bits. The folder stays writable, so renaming a new copy over the
  // file would still succeed, and the refusal has to come from a check of the file itself.
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  os::Env& env = *os::Env::Default();
  EXPECT_FALSE(env.ReplaceFileContents(os::FromNativePath(file.string()), "changed"));
  EXPECT_EQ(env.LastError(), os::kErrorAccessDenied);
  EXPECT_EQ(ReadFile(file), "keep me");
  EXPECT_NE(env.GetFileAttributes(os::FromNativePath(file.string())) & os::kAttrReadOnly, 0u);
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplaceFileContents, RefusesAFolderOfThatName) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "Aircraft.cfg");
  EXPECT_FALSE(
      os::Env::Default()->ReplaceFileContents(os::FromNativePath(folder / "Aircraft.cfg"), "x"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Aircraft.cfg"));
}

}  // namespace
