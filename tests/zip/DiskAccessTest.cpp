/*
 * Tests how TZipArchiver finds and opens the disk it needs, by setting its fields by hand and
 * calling the single steps. OpenDisk joins those steps: it asks for a disk, matches it against the
 * number wanted and opens the file. On a removable drive the user swaps disks and the volume label
 * tells them apart; on a fixed one the parts are numbered files and nobody is asked. DiskNumber
 * and LastDiskNumber count from 0, while prompts, labels and file numbers count from 1. FloppyEnv
 * plays the removable drive, and a ModalRecorder's handler often puts in the next disk, as a user
 * would before pressing OK.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FloppyEnv.h"
#include "ModalRecorder.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::FloppyEnv;
using testing_support::ModalRecorder;
using testing_support::TempFolder;
using testing_support::TestApplication;
using testing_support::WriteFile;
using zip::EZipArchiver;
using zip::TZipArchiver;

class DiskAccess : public ::testing::Test {
 protected:
  // No archive name is assigned in these tests, so nothing else would set the drive.
  DiskAccess() { z.DriveRoot = "A:\\"; }
  // Each disk gets a numbered folder of its own, so two disks can share a label and a file name.
  // The file contains the label, which lets a test see from the bytes which disk was opened.
  FloppyEnv::Disk MakeDisk(const std::string& label, const std::string& file = "") {
    std::filesystem::path files = folder.path() / ("disk" + std::to_string(disks++));
    std::filesystem::create_directory(files);
    if (!file.empty()) WriteFile(files / file, label);
    return {label, files};
  }

  TempFolder folder;
  int disks = 0;
  TestApplication application;
  FloppyEnv floppy;
  TZipArchiver z{&application, &floppy};
};

TEST_F(DiskAccess, CheckDriveReadsLabelAndSizesOfTheDiskInTheDrive) {
  floppy.inserted = MakeDisk("PKBACK# 001");
  EXPECT_TRUE(z.CheckDrive());
  EXPECT_EQ(z.VolumeName, "PKBACK# 001");
  // Both sizes are past 32 bits, so a narrower field on the way would show.
  EXPECT_EQ(z.DiskSize, 6'000'000'000);
  EXPECT_EQ(z.DiskFree, 5'000'000'000);
  // the system's own dialogs are off while the drive is read, and back afterwards
  EXPECT_EQ(floppy.errorModes, (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(floppy.errorMode, 0u);
  z.DriveRoot = "a:\\";
  EXPECT_TRUE(z.CheckDrive());
}

// The older call serves when the extended one is missing or fails. If it fails as well, both sizes
// become -1 and CheckDrive answers false, although the disk and its label are there.
TEST_F(DiskAccess, CheckDriveFallsBackToTheOlderCallIn64Bits) {
  floppy.inserted = MakeDisk("DATA");
  struct Case {
    bool hasExtended;
    bool extendedFails;
    bool olderFails;
    std::int64_t size;
    std::int64_t free;
    bool result;
  } cases[] = {
      {true, false, false, 6'000'000'000, 5'000'000'000, true},
      {false, false, false, 16'384'000'000'000, 12'288'000'000, true},
      {true, true, false, 16'384'000'000'000, 12'288'000'000, true},
      {false, false, true, -1, -1, false},
  };
  for (const Case& c : cases) {
    floppy.hasExtendedCall = c.hasExtended;
    floppy.extendedCallFails = c.extendedFails;
    floppy.olderCallFails = c.olderFails;
    EXPECT_EQ(z.CheckDrive(), c.result);
    EXPECT_EQ(z.DiskSize, c.size);
    EXPECT_EQ(z.DiskFree, c.free);
  }
  // A marker that the query for the size alone must leave untouched.
  z.DiskFree = 7;
  z.QueryDiskSpace(TZipArchiver::kDiskSize);
  EXPECT_EQ(z.DiskFree, 7);  // only the size was asked for
}

// No disk is in the drive, and the error code decides. Not ready is always a no, while a general
// failure passes as usable only when AddDiskSpanErase is set.
TEST_F(DiskAccess, CheckDriveOnAnEmptyDrive) {
  struct Case {
    std::uint32_t error;
    bool erase;
    bool result;
  } cases[] = {{os::kErrorNotReady, false, false},
               {os::kErrorNotReady, true, false},
               {os::kErrorGenFailure, false, false},
               {os::kErrorGenFailure, true, true}};
  for (const Case& c : cases) {
    floppy.errorWithoutDisk = c.error;
    z.AddOptions = c.erase ? zip::AddOpts{zip::AddDiskSpanErase} : zip::AddOpts{};
    // Values of an earlier disk, which must be cleared even in the case that answers true.
    z.VolumeName = "old";
    z.DiskSize = 99;
    EXPECT_EQ(z.CheckDrive(), c.result) << c.error << " " << c.erase;
    EXPECT_EQ(z.VolumeName, "");
    EXPECT_EQ(z.DiskSize, 0);
    EXPECT_EQ(floppy.errorMode, 0u);
  }
}

// A root that does not begin with a letter gives 11003, and a letter without a drive behind it
// gives 11004. Lower case makes no difference.
TEST_F(DiskAccess, CheckDriveRaisesForBadAndMissingDriveLetters) {
  struct Case {
    const char* root;
    std::int32_t id;
  } cases[] = {{"1:\\", 11003}, {"?:\\", 11003}, {"B:\\", 11004}, {"z:\\", 11004}};
  for (const Case& c : cases) {
    z.DriveRoot = c.root;
    try {
      z.CheckDrive();
      // Unlike FAIL, this does not leave the test, so the remaining roots are still tried.
      ADD_FAILURE() << c.root;
    } catch (const EZipArchiver& error) {
      EXPECT_EQ(error.MessageId, c.id) << c.root;
      EXPECT_TRUE(error.DisplayMessage);
      EXPECT_EQ(error.Message(), std::string(zip::FALLBACK) + std::to_string(c.id));
    }
  }
}

// Disk 1 with last disk 2 reads as volume 2 of 3, both raised by one. A disk number of -1 means
// the last disk of the set, whatever its number.
TEST_F(DiskAccess, ThePromptAsksForTheDiskByNumberAndTheLastOneWithAnErrorIcon) {
  struct Case {
    std::int32_t disk;
    const char* text;
    ui::BoxIcon icon;
  } cases[] = {
      {1, "Please insert disk volume 2 of 3\r\nin drive: A:\\", ui::BoxIcon::None},
      {-1, "Please insert last disk in set\r\nin drive: A:\\", ui::BoxIcon::Error},
  };
  for (const Case& c : cases) {
    ModalRecorder boxes([&](const ui::ModalRequest&) {
      // Any label will do, because the prompt only waits for a disk; comparing the label is left
      // to MatchDiskName.
      floppy.inserted = MakeDisk("ANY");
      return ui::mrOk;
    });
    // Takes out the disk that the handler put in during the case before.
    floppy.inserted.reset();
    z.DiskNumber = c.disk;
    z.LastDiskNumber = 2;
    EXPECT_EQ(z.PromptForDisk(), os::kDriveRemovable);
    ASSERT_EQ(boxes.requests.size(), 1u);
    const ui::ModalRequest& box = boxes.requests[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.caption, application.Title());
    EXPECT_EQ(box.owner, z.OwnerWindow);
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[0].caption, "OK");
    EXPECT_EQ(box.buttons[1].caption, "Cancel");
  }
}

TEST_F(DiskAccess, CancelInThePromptRaisesWithoutABox) {
  ModalRecorder boxes([](const ui::ModalRequest&) { return ui::mrCancel; });
  z.DiskNumber = 0;
  try {
    z.PromptForDisk();
    FAIL();
  } catch (const EZipArchiver& error) {
    EXPECT_EQ(error.MessageId, 11007);
    // With this flag off, whoever reports the error shows no second box to a user who has just
    // pressed Cancel.
    EXPECT_FALSE(error.DisplayMessage);
  }
  EXPECT_EQ(boxes.requests.size(), 1u);
}

// The handler gets the disk and the total counted from 1 and the bare drive letter: disk 2 with
// last disk 4 is asked for as 3 of 5 on A. For the last disk, -1, it gets 0. Setting the flag has
// the effect of Cancel.
TEST_F(DiskAccess, TheOwnersHandlerIsAskedInsteadOfTheBox) {
  ModalRecorder boxes;
  std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> asked;
  bool abort = false;
  z.OnGetNextDisk = [&](ui::TObject* sender, std::int32_t seq, std::int32_t total,
                        const std::string& drive, bool& abortAction) {
    EXPECT_EQ(sender, &z);
    EXPECT_FALSE(abortAction);
    asked.emplace_back(seq, total, drive);
    if (abort) {
      abortAction = true;
    } else {
      floppy.inserted = MakeDisk("ANY");
    }
  };
  z.LastDiskNumber = 4;
  z.DiskNumber = 2;
  z.PromptForDisk();
  z.DiskNumber = -1;
  floppy.inserted.reset();
  z.PromptForDisk();
  abort = true;
  floppy.inserted.reset();
  EXPECT_THROW(z.PromptForDisk(), EZipArchiver);
  EXPECT_TRUE(boxes.requests.empty());
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], std::make_tuple(3, 5, std::string("A")));
  EXPECT_EQ(std::get<0>(asked[1]), 0);
}

// Neither the box nor the owner's handler may run when nobody is there to answer, so the call must
// raise instead of waiting.
TEST_F(DiskAccess, UnattendedRaisesBeforeAnythingIsShown) {
  ModalRecorder boxes;
  bool handlerCalled = false;
  z.OnGetNextDisk = [&](ui::TObject*, std::int32_t, std::int32_t, const std::string&, bool&) {
    handlerCalled = true;
  };
  z.Unattended = true;
  z.ReadFileName = "A:\\backup.zip";
  try {
    z.OpenDisk(0);
    FAIL();
  } catch (const EZipArchiver& error) {
    EXPECT_EQ(error.MessageId, 11025);
    EXPECT_TRUE(error.DisplayMessage);
  }
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_FALSE(handlerCalled);
}

// On fixed and network drives the last three characters before the extension give way to the disk
// number plus one: archive with disk 0 becomes arch001. A name of three or fewer is replaced
// whole, a dot in a folder name is not an extension, and disk 999 wraps from 1000 to 000.
TEST_F(DiskAccess, MatchDiskNameNumbersFilesOnFixedDrives) {
  struct Case {
    const char* name;
    std::int32_t disk;
    const char* numbered;
  } cases[] = {
      {"C:\\sets\\archive.zip", 0, "C:\\sets\\arch001.zip"},
      {"C:\\sets\\name001.zip", 1, "C:\\sets\\name002.zip"},
      {"C:\\sets\\backup", 2, "C:\\sets\\bac003"},
      {"C:\\sets.d\\backup", 2, "C:\\sets.d\\bac003"},
      {"\\tmp\\kv7-VAL_files001.zip", 998, "\\tmp\\kv7-VAL_files999.zip"},
      {"\\tmp\\kv7-VAL_files001.zip", 999, "\\tmp\\kv7-VAL_files000.zip"},
      {"ab.zip", 0, "001.zip"},
      // a short name never reaches into its folder
      {"\\tmp\\sets\\ab.zip", 1, "\\tmp\\sets\\002.zip"},
      {"C:\\x.zip", 0, "C:\\001.zip"},
  };
  for (const Case& c : cases) {
    for (std::uint32_t type : {os::kDriveFixed, os::kDriveRemote}) {
      // Set again for each drive type, because MatchDiskName rewrites the name in place.
      z.ReadFileName = c.name;
      z.DiskNumber = c.disk;
      EXPECT_TRUE(z.MatchDiskName(type));
      EXPECT_EQ(z.ReadFileName, c.numbered);
    }
  }
}

// On a removable drive the label decides and the file name stays as it is. The comparison minds
// upper and lower case.
TEST_F(DiskAccess, MatchDiskNameComparesLabelsOnRemovableDrives) {
  z.VolumeName = "PKBACK# 002";
  z.ReadFileName = "A:\\backup.zip";
  const std::pair<std::int32_t, bool> disks[] = {{0, false}, {1, true}, {2, false}};
  for (auto [disk, matches] : disks) {
    z.DiskNumber = disk;
    EXPECT_EQ(z.MatchDiskName(os::kDriveRemovable), matches) << disk;
  }
  EXPECT_EQ(z.ReadFileName, "A:\\backup.zip");
  z.VolumeName = "pkback# 002";
  z.DiskNumber = 1;
  EXPECT_FALSE(z.MatchDiskName(os::kDriveRemovable));
  // Only three digits are kept, so disk 999 is looked for under 000.
  z.VolumeName = "PKBACK# 000";
  z.DiskNumber = 999;
  EXPECT_TRUE(z.MatchDiskName(os::kDriveRemovable));
  EXPECT_EQ(zip::DiskNumberText(0), "001");
  EXPECT_EQ(zip::DiskNumberText(98), "099");
  EXPECT_EQ(zip::DiskNumberText(998), "999");
  EXPECT_EQ(zip::DiskNumberText(999), "000");
}

// The first prompt brings a wrong label, which just leads to another prompt. The second brings the
// right label without the file, which shows message 11001 first and then asks once more. The third
// opens.
TEST_F(DiskAccess, OpenDiskOnAFloppyAsksForEveryDiskAndAgainForAWrongOne) {
  std::vector<FloppyEnv::Disk> answers = {
      MakeDisk("PKBACK# 001", "backup.zip"),  // the wrong one
      MakeDisk("PKBACK# 002"),                // the right label without the file
      MakeDisk("PKBACK# 002", "backup.zip"),  // the right one
  };
  floppy.inserted = MakeDisk("PKBACK# 002", "backup.zip");  // already in: asked all the same
  std::size_t next = 0;
  ModalRecorder boxes([&](const ui::ModalRequest& request) {
    // Only the prompts swap the disk. The message about the missing file must not use up an
    // answer, and a fourth prompt would make at() throw.
    if (request.kind == ui::ModalKind::Box) floppy.inserted = answers.at(next++);
    return ui::mrOk;
  });
  z.ReadFileName = "A:\\backup.zip";
  z.LastDiskNumber = 2;
  os::FileHandle handle = z.OpenDisk(1);
  ASSERT_NE(handle, os::kInvalidHandle);
  EXPECT_EQ(z.InHandle.Get(), handle);
  EXPECT_EQ(z.DiskNumber, 1);
  EXPECT_FALSE(z.ForceDiskPrompt);
  std::vector<std::string> seen;
  for (const ui::ModalRequest& request : boxes.requests) seen.push_back(request.text);
  std::string prompt = "Please insert disk volume 2 of 3\r\nin drive: A:\\";
  EXPECT_EQ(seen, (std::vector<std::string>{prompt, prompt, std::string(zip::FALLBACK) + "11001",
                                            prompt}));
  EXPECT_EQ(boxes.requests[2].kind, ui::ModalKind::Message);
  char label[11] = {};
  EXPECT_EQ(floppy.Read(handle, label, 11), 11);
  EXPECT_EQ(std::string(label, 11), "PKBACK# 002");
  // The number from the failed attempt stays, although the open succeeded in the end.
  EXPECT_EQ(z.LastErrorCode, 11001);
}

// Works on real files in a temporary folder through the default environment, so the parts lie on a
// fixed drive.
class FixedDiskSet : public ::testing::Test {
 protected:
  FixedDiskSet() {
    WriteFile(folder.path() / "kv7-VAL_files001.zip", "part one");
    WriteFile(folder.path() / "kv7-VAL_files002.zip", "part two");
    z.ReadFileName = os::FromNativePath(folder / "kv7-VAL_files001.zip");
    z.DriveRoot = os::Env::Default()->VolumeRootOf(z.ReadFileName);
  }
  TempFolder folder;
  TestApplication application;
  TZipArchiver z{&application};
  ModalRecorder boxes;
};

TEST_F(FixedDiskSet, PromptForDiskReturnsTheFixedTypeAtOnce) {
  // Even a forced prompt is dropped on a fixed drive, and the flag is cleared so that it does not
  // linger for a later open.
  z.ForceDiskPrompt = true;
  EXPECT_EQ(z.PromptForDisk(), os::kDriveFixed);
  EXPECT_FALSE(z.ForceDiskPrompt);
  EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(FixedDiskSet, OpenDiskOpensTheNumberedPartWithoutAPrompt) {
  // Disk 1 is the second part, so the name ending in 001 is changed to 002 before the file is
  // opened.
  os::FileHandle handle = z.OpenDisk(1);
  ASSERT_NE(handle, os::kInvalidHandle);
  EXPECT_EQ(z.ReadFileName, os::FromNativePath(folder / "kv7-VAL_files002.zip"));
  char text[8] = {};
  EXPECT_EQ(z.Env().Read(handle, text, 8), 8);
  EXPECT_EQ(std::string(text, 8), "part two");
  // the next open closes this part first and opens the other
  z.OpenDisk(0);
  // Read through InHandle and not the earlier handle, which was closed when the other part was
  // opened.
  EXPECT_EQ(z.Env().Read(z.InHandle.Get(), text, 8), 8);
  EXPECT_EQ(std::string(text, 8), "part one");
  EXPECT_TRUE(boxes.requests.empty());
}

// Disk 2 would be the file ending in 003. On a fixed drive its absence raises at once, where a
// floppy would bring another prompt.
TEST_F(FixedDiskSet, AMissingPartRaises11001) {
  try {
    z.OpenDisk(2);
    FAIL();
  } catch (const EZipArchiver& error) {
    EXPECT_EQ(error.MessageId, 11001);
    EXPECT_TRUE(error.DisplayMessage);
  }
  EXPECT_FALSE(z.InHandle.IsOpen());
  EXPECT_TRUE(boxes.requests.empty());
}

// A set on a RAM disk, as Wine reports a folder on a tmpfs: its parts are files of a fixed
// disk, opened by their numbers without a prompt.
TEST_F(FixedDiskSet, OnARamDiskThePartsOpenWithoutAPrompt) {
  // Only the drive type is replaced; the files are still opened in the real folder.
  class RamDisk : public os::EnvWrapper {
   public:
    std::uint32_t GetDriveType(const std::string&) override { return os::kDriveRamDisk; }
  } ramDisk;
  TZipArchiver onRam{&application, &ramDisk};
  onRam.ReadFileName = z.ReadFileName;
  onRam.DriveRoot = z.DriveRoot;
  onRam.ForceDiskPrompt = true;
  EXPECT_EQ(onRam.PromptForDisk(), os::kDriveRamDisk);
  os::FileHandle handle = onRam.OpenDisk(1);
  ASSERT_NE(handle, os::kInvalidHandle);
  EXPECT_EQ(onRam.ReadFileName, os::FromNativePath(folder / "kv7-VAL_files002.zip"));
  EXPECT_TRUE(boxes.requests.empty());
}

}  // namespace
