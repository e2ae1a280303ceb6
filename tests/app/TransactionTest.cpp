// The install as a transaction, on real histories: an update that did not complete, taken back
// or kept; the simmer's files an update must replace, set aside and given back; a disk too
// small, found before anything changes; and real processes killed in the middle of a run.
#include "RepaintRun.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using testing_support::FolderState;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace fs = std::filesystem;

constexpr const char* kBase = testing_support::kHouseAndNorthline;

class Transaction : public testing_support::RepaintRun {
 public:
  Transaction() { WriteFile(aircraft.path() / "Aircraft.cfg", kBase); }
};

// An update whose run did not complete: taken back, the copy of before is there again byte for
// byte; kept, the remover still takes every file of it out.
TEST_F(Transaction, AnUpdateThatDidNotCompleteIsTakenBackToTheCopyOfBefore) {
  const FolderState before = State();
  Install();
  const FolderState installed = State();
  for (ui::TModalResult answer : {ui::mrYes, ui::mrNo}) {
    SCOPED_TRACE(answer == ui::mrYes ? "taken back" : "kept");
    Pack("u", true);
    std::vector<std::string> texts = Install(os::Env::Default(), answer);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_NE(texts[texts.size() - 2].find("Yes gives back the copy of before: [fltsim.2] and "
                                           "texture.2 as they were before the update."),
              std::string::npos)
        << texts[texts.size() - 2];
    if (answer == ui::mrYes) {
      EXPECT_EQ(State(), installed);
      continue;
    }
    FolderState kept = State();
    EXPECT_EQ(kept.at("texture.2/texture.cfg").back(), 'u');
    EXPECT_EQ(kept.at("texture.2/kv7_wing_t.bmp"), std::string(20'000, 'k'))
        << "the file the update could not write stays the copy's of before";
    Remove();
    EXPECT_EQ(State(), before);
  }
}

// The simmer's files in an installed copy's folder that an update writes over (a copy installed
// without a record): set aside, and given back by the remove.
TEST_F(Transaction, TheSimmersFilesAnUpdateReplacesAreGivenBackByTheRemove) {
  const std::string cfg = std::string(kBase) +
                          "\r\n[fltsim.2]\r\ntitle=Kestrow KV-7 D Veldmark Air Lines\r\n"
                          "texture=2\r\nui_variation=KV-7 D Veldmark Air Lines\r\n";
  WriteFile(aircraft.path() / "Aircraft.cfg", cfg);
  fs::create_directory(aircraft.path() / "texture.2");
  WriteFile(aircraft.path() / "texture.2" / "kv7_t.bmp", "the simmer's own paint");
  WriteFile(aircraft.path() / "texture.2" / "notes.txt", "the simmer's notes");
  std::vector<std::string> texts = Install();
  ASSERT_EQ(texts.size(), 2u) << texts.back();  // the overwrite question, the report
  EXPECT_EQ(texts.back().rfind("Install finished --> Files extracted: 3\n", 0), 0u);
  EXPECT_EQ(ReadFile(aircraft.path() / "texture.2" / "kv7_t.bmp"), std::string(40'000, 'k'));
  Remove();
  EXPECT_EQ(ReadFile(aircraft.path() / "texture.2" / "kv7_t.bmp"), "the simmer's own paint");
  EXPECT_EQ(ReadFile(aircraft.path() / "texture.2" / "notes.txt"), "the simmer's notes");
  EXPECT_EQ(State().count(".texture.2.kv7-VAL-aside"), 0u);
  EXPECT_EQ(State().count("texture.2.kv7-VAL-install.txt"), 0u);
}

// A disk with less room than the repaint takes: one box that says how much, and nothing changed.
class SmallDiskEnv : public os::EnvWrapper {
 public:
  bool HasDiskFreeSpaceEx() override { return true; }
  bool GetDiskFreeSpaceEx(const std::string&, std::uint64_t& freeToCaller,
                          std::uint64_t& totalBytes) override {
    freeToCaller = 3 << 20;
    totalBytes = 100 << 20;
    return true;
  }
};

TEST_F(Transaction, ADiskTooSmallIsFoundBeforeAnythingChanges) {
  Pack("k", false, 16 << 20);
  const FolderState before = State();
  SmallDiskEnv small;
  std::vector<std::string> texts = Install(&small);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "The repaint needs 26 MB and the disk of " +
                          os::ToNativePath(os::Env::Default()->CurrentFolder()) +
                          " has 3 MB free: make room on it, then install again. Nothing was "
                          "changed.");
  EXPECT_EQ(State(), before);
}

// What a run cut off left beside Aircraft.cfg goes at the next start: new copies that never took
// their file's place, the folder's write test, an aside folder no record names. Files of other
// names stay.
TEST_F(Transaction, TheTemporaryFilesOfARunCutOffGoAtTheNextStart) {
  const fs::path here = aircraft.path();
  WriteFile(here / ".Aircraft.cfg.AbC123", "half a file");
  WriteFile(here / ".kv7-VAL-Remove.QwE456", "half the remover");
  WriteFile(here / ".texture.2.kv7-VAL-install.txt.XyZ789", "half a record");
  WriteFile(here / "kv7-VAL-write-test-3.tmp", "");
  fs::create_directories(here / ".texture.5.kv7-VAL-aside" / "files");
  WriteFile(here / ".texture.5.kv7-VAL-aside" / "Aircraft.cfg", kBase);
  WriteFile(here / ".notes.txt.ABCDEF", "the simmer's");
  WriteFile(here / "kv7-VAL-write-test.txt", "the simmer's");
  Remove();
  FolderState state = State();
  EXPECT_EQ(state, (FolderState{{"Aircraft.cfg", kBase},
                                {".notes.txt.ABCDEF", "the simmer's"},
                                {"kv7-VAL-write-test.txt", "the simmer's"}}));
}

#ifndef _WIN32
// A FIFO under a name the record gives is not read (it would never end) and not deleted: the
// remove ends, and names it.
TEST_F(Transaction, AFifoUnderARecordedNameIsLeftAlone) {
  Install();
  fs::remove(aircraft.path() / "texture.2" / "kv7_t.bmp");
  ASSERT_EQ(mkfifo((aircraft.path() / "texture.2" / "kv7_t.bmp").c_str(), 0600), 0);
  Remove();
  EXPECT_TRUE(fs::is_fifo(aircraft.path() / "texture.2" / "kv7_t.bmp"));
  EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"), kBase);
  EXPECT_FALSE(fs::exists(aircraft.path() / "texture.2.kv7-VAL-install.txt"));
}

// Real processes killed at moments spread over their runs, then the remover started once (after
// a killed remove: again): the folder is as it was before the install.
TEST_F(Transaction, KilledInstallsAndRemovesAreTakenOutByTheNextRemover) {
  Pack("k", false, 4 << 20);
  const FolderState before = State();
  auto killedAfter = [](int microseconds, const std::function<void()>& run) {
    pid_t child = fork();
    if (child == 0) {
      run();
      _exit(0);
    }
    usleep(static_cast<useconds_t>(microseconds));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int at = 2'000 + round * 4'000;
    killedAfter(at, [this] { Install(); });
    Remove();
    ASSERT_EQ(State(), before);
    Install();
    killedAfter(at / 4, [this] { Remove(); });
    Remove();
    ASSERT_EQ(State(), before);
  }
}
#endif

}  // namespace
