// What the POSIX form keeps of the file it replaces: its mode, a link to it, and refusal for
// a user that may not write in its folder; and writers at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "Unprivileged.h"
#include "os/Env.h"
#include "os/Paths.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunUnprivileged;
using testing_support::TempFolder;
using testing_support::WriteFile;

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// Writers at once: each one's clean-up of abandoned copies leaves the others' copies alone, so
// every write succeeds and the file is always one of the contents written. (Windows refuses
// two replaces of one file at the same moment by itself.)
TEST(ReplaceFileContents, WritersAtOnceNeverTakeEachOthersCopies) {
  TempFolder folder;
  auto file = folder.path() / "Aircraft.cfg";
  std::string path = os::FromNativePath(file.string());
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (char letter : {'a', 'b', 'c', 'd'}) {
    writers.emplace_back([&, letter] {
      for (int i = 0; i < 150; ++i) {
        if (!os::Env::Default()->ReplaceFileContents(path, std::string(100, letter))) ++failures;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);
  std::string last = ReadFile(file);
  EXPECT_EQ(last.size(), 100u);
  EXPECT_EQ(last, std::string(100, last[0]));
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplaceFileContents, ReplacesTheWholeFileAndKeepsItsPermissions) {
  TempFolder folder;
  auto file = folder.path() / "Aircraft.cfg";
  WriteFile(file, "old");
  chmod(file.c_str(), 0640);
  struct stat before {};
  stat(file.c_str(), &before);

  ASSERT_TRUE(os::Env::Default()->ReplaceFileContents(os::FromNativePath(file), "new\r\n"));
  EXPECT_EQ(ReadFile(file), "new\r\n");
  EXPECT_EQ(ModeOf(file), 0640u);
  struct stat after {};
  stat(file.c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplaceFileContents, WritesThroughALink) {
  TempFolder folder;
  WriteFile(folder.path() / "real.cfg", "old");
  std::filesystem::create_symlink("real.cfg", folder.path() / "Aircraft.cfg");
  ASSERT_TRUE(
      os::Env::Default()->ReplaceFileContents(os::FromNativePath(folder / "Aircraft.cfg"), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "Aircraft.cfg"));
  EXPECT_EQ(ReadFile(folder.path() / "real.cfg"), "new");
}

TEST(ReplaceFileContents, RefusesAReadOnlyFileForEverybody) {
  TempFolder folder;
  auto file = folder.path() / "Aircraft.cfg";
  WriteFile(file, "keep me");
  chmod(file.c_str(), 0444);
  os::Env& env = *os::Env::Default();
  EXPECT_FALSE(env.ReplaceFileContents(os::FromNativePath(file), "changed"));
  EXPECT_EQ(env.LastError(), os::kErrorAccessDenied);
  EXPECT_EQ(ReadFile(file), "keep me");
  EXPECT_EQ(ModeOf(file), 0444u);
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplaceFileContents, FailsInAFolderWithoutWriteAccessAndLeavesTheFile) {
  TempFolder folder;
  auto locked = folder.path() / "locked";
  std::filesystem::create_directory(locked);
  WriteFile(locked / "Aircraft.cfg", "keep me");
  chmod((locked / "Aircraft.cfg").c_str(), 0666);
  chmod(locked.c_str(), 0555);
  chmod(folder.path().c_str(), 0755);

  bool refused = RunUnprivileged([&] {
    return !os::Env::Default()->ReplaceFileContents(os::FromNativePath(locked / "Aircraft.cfg"),
                                                    "changed");
  });
  EXPECT_TRUE(refused);
  EXPECT_EQ(ReadFile(locked / "Aircraft.cfg"), "keep me");
  EXPECT_EQ(EntriesIn(locked), 1u);

  // The same user may write once the folder lets it.
  chmod(locked.c_str(), 0777);
  EXPECT_TRUE(RunUnprivileged([&] {
    return os::Env::Default()->ReplaceFileContents(os::FromNativePath(locked / "Aircraft.cfg"),
                                                   "changed");
  }));
  EXPECT_EQ(ReadFile(locked / "Aircraft.cfg"), "changed");
}

}  // namespace
