// The remover's own copy beside Aircraft.cfg: the install makes it (noted in its record) unless
// the same program stands there already, an older one gives way, and it goes with the last
// copy of the variation, by the remove or by a take-back, not before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RepaintRun.h"

namespace {

using testing_support::ReadFile;
using testing_support::RepaintRun;
using testing_support::WriteFile;

namespace fs = std::filesystem;

class RemoverCopy : public RepaintRun {
 protected:
  RemoverCopy() {
    WriteFile(aircraft.path() / "Aircraft.cfg", testing_support::kHouseAndNorthline);
  }
  fs::path Copy() const { return aircraft.path() / RemoverName(); }
  std::string Record() const { return ReadFile(aircraft.path() / "texture.2.kv7-VAL-install.txt"); }
};

TEST_F(RemoverCopy, TheInstallMakesItAndTheRemoveTakesItOut) {
  testing_support::FolderState before = State();
  Install();
  ASSERT_TRUE(fs::exists(Copy()));
  EXPECT_EQ(ReadFile(Copy()), ReadFile(Remover()));
  EXPECT_NE(Record().find("remover=" + RemoverName() + "\r\n"), std::string::npos);
#ifndef _WIN32
  EXPECT_NE(fs::status(Copy()).permissions() & fs::perms::owner_exec, fs::perms::none)
      << "the copy is a program that runs";
#endif
  // The download is gone: the remove needs nothing of it (the library this process loaded
  // stays, as Windows keeps a loaded library's file).
  fs::remove_all(downloads.path());
  fs::remove(Data() / "kv7-VAL_files.zip");
  Remove();
  EXPECT_EQ(State(), before);
}

TEST_F(RemoverCopy, TheSameProgramThereAlreadyIsNotCopiedAndStays) {
  WriteFile(Copy(), ReadFile(Remover()));
  testing_support::FolderState before = State();
  Install();
  EXPECT_EQ(Record().find("remover="), std::string::npos) << "the install made no copy";
  Remove();
  EXPECT_EQ(State(), before) << "the simmer's own copy of the remover stays";
}

TEST_F(RemoverCopy, AnOlderRemoverGivesWayAndAnUpdateKeepsTheNote) {
  WriteFile(Copy(), "an older remover");
  Install();
  EXPECT_EQ(ReadFile(Copy()), ReadFile(Remover()));
  Pack("u");
  Install();  // the overwrite question answered yes: an update of the copy
  EXPECT_NE(Record().find("remover="), std::string::npos);
  Remove();
  EXPECT_FALSE(fs::exists(Copy()));
}

TEST_F(RemoverCopy, ARunTakenBackLeavesNoneAndAnUpdateTakenBackKeepsIt) {
  testing_support::FolderState before = State();
  Pack("k", /*damaged=*/true);
  Install();  // taken back
  EXPECT_EQ(State(), before);

  Pack("k");
  Install();
  // An update that fails, taken back: the copy of before keeps its remover.
  std::string cfg = ReadFile(aircraft.path() / "Aircraft.cfg");
  Pack("u", /*damaged=*/true);
  Install();
  EXPECT_TRUE(fs::exists(Copy()));
  EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"), cfg);
}

}  // namespace
