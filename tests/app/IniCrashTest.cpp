// Aircraft.cfg when the installing process dies while it writes the sixteen keys, and when the
// disk is full: always the old file or the whole section, never torn, never a part of the keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "TempFolder.h"
#include "app/cfg/IniFile.h"
#include "app/cfg/VariationEntries.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WorkingFolder;
using testing_support::WriteFile;
namespace fs = std::filesystem;

constexpr char kBase[] = "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=a\r\n";

void WriteTheSixteenKeys() {
  std::vector<app::IniKeyValue> keys;
  for (const app::VariationEntry& entry : app::VariationEntries("2", "A repaint\\nN40718\r\n")) {
    keys.push_back({entry.key, entry.value});
  }
  app::TIniFile(".\\Aircraft.cfg").WriteValues("fltsim.2", keys);
}

std::vector<std::string> CopiesLeft(const fs::path& folder) {
  std::vector<std::string> copies;
  for (const auto& file : fs::directory_iterator(folder)) {
    std::string name = file.path().filename().string();
    if (name.rfind(".Aircraft.cfg.", 0) == 0) copies.push_back(name);
  }
  return copies;
}

TEST(CrashSafety, AKilledInstallLeavesAWholeEarlierOrLaterFile) {
  TempFolder folder;
  WorkingFolder here(folder.path());
  // The only two states the file may be in: before the keys, and with all sixteen.
  WriteFile(folder.path() / "Aircraft.cfg", kBase);
  WriteTheSixteenKeys();
  std::vector<std::string> states = {kBase, ReadFile(folder.path() / "Aircraft.cfg")};
  ASSERT_NE(states.back().find("atc_flight_number=718"), std::string::npos);
  std::vector<bool> seen(states.size(), false);
  for (int round = 0; round < 80; ++round) {
    WriteFile(folder.path() / "Aircraft.cfg", kBase);
    chmod((folder.path() / "Aircraft.cfg").c_str(), 0640);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WriteTheSixteenKeys();
      _exit(0);
    }
    usleep(static_cast<useconds_t>(round * 150));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string now = ReadFile(folder.path() / "Aircraft.cfg");
    auto state = std::find(states.begin(), states.end(), now);
    ASSERT_NE(state, states.end()) << "round " << round << ": a torn file:\n" << now;
    seen[static_cast<std::size_t>(state - states.begin())] = true;
    struct stat info {};
    ASSERT_EQ(stat((folder.path() / "Aircraft.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "round " << round;
    // The next write removes what the dead one left beside the file.
    app::TIniFile(".\\Aircraft.cfg").WriteValue("fltsim.9", "title", "next run");
    EXPECT_TRUE(CopiesLeft(folder.path()).empty()) << "round " << round;
  }
  // The kills fell before and after the write.
  EXPECT_TRUE(seen.front());
  EXPECT_TRUE(seen.back());
}

TEST(CrashSafety, AFullDiskFailsTheWriteAndLeavesTheFileAsItWas) {
  TempFolder folder;
  WorkingFolder here(folder.path());
  WriteFile(folder.path() / "Aircraft.cfg", kBase);
  chmod((folder.path() / "Aircraft.cfg").c_str(), 0640);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The disk takes no more than a few bytes of any file.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      app::TIniFile(".\\Aircraft.cfg").WriteValue("fltsim.2", "title", "Veldmark");
    } catch (const std::exception& error) {
      _exit(std::string(error.what()) == "Unable to write to ./Aircraft.cfg" ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(folder.path() / "Aircraft.cfg"), kBase);
  struct stat info {};
  ASSERT_EQ(stat((folder.path() / "Aircraft.cfg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_TRUE(CopiesLeft(folder.path()).empty());
}

}  // namespace
