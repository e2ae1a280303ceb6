/*
 * Checks what the default Env says about volumes, drive types and full paths on the running
 * system, and checks the mount-table helpers against entries written by hand. Calls on Env take
 * backslash paths, while os::Mount entries and MountHolding use forward slashes. The tests that
 * ask Env depend on the machine, and one of them needs a mounted /dev/shm.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "os/Env.h"
#include "os/Mounts.h"
#include "os/Paths.h"

namespace {

TEST(Volumes, TheRootFileSystemAnswersWithoutError) {
  os::Env& env = *os::Env::Default();
  EXPECT_EQ(env.VolumeRootOf("\\"), "\\");
  EXPECT_EQ(env.VolumeRootOf("\\usr\\bin\\env"), "\\");
  EXPECT_EQ(env.GetDriveType("\\"), os::kDriveFixed);
  os::VolumeInformation info;
  EXPECT_TRUE(env.GetVolumeInformation("\\", info));
  EXPECT_GT(info.maxNameLength, 0u);
  std::uint64_t free = 0, total = 0;
  ASSERT_TRUE(env.HasDiskFreeSpaceEx());
  ASSERT_TRUE(env.GetDiskFreeSpaceEx("\\", free, total));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
  ASSERT_TRUE(env.GetDiskFreeSpace("\\", sectors, bytes, freeClusters, clusters));
  // Casting the first factor widens the whole product, which in 32 bits would wrap at 4 GiB. The
  // match is exact, so the older call may not round the size.
  EXPECT_EQ(std::uint64_t(sectors) * bytes * clusters, total);
  EXPECT_EQ(env.GetLogicalDrives(), 0u);
}

TEST(Volumes, AMemoryFileSystemIsAFixedDriveOfItsOwn) {
  os::Env& env = *os::Env::Default();
  const char* shm = "/dev/shm";
  // Without this folder the path below would belong to another file system, so the test stops
  // here.
  ASSERT_TRUE(std::filesystem::is_directory(shm));
  // some.zip is never created: the root of a path is found even when its last part does not exist.
  std::string root = env.VolumeRootOf("\\dev\\shm\\some.zip");
  EXPECT_EQ(root, "\\dev\\shm\\");
  EXPECT_EQ(env.GetDriveType(root), os::kDriveFixed);
  os::VolumeInformation info;
  EXPECT_TRUE(env.GetVolumeInformation(root, info));
  EXPECT_EQ(info.label, "");
  std::uint64_t free = 0, total = 0;
  EXPECT_TRUE(env.GetDiskFreeSpaceEx(root, free, total));
  EXPECT_GT(total, 0u);
}

TEST(Volumes, AMissingRootIsNoDriveAndCannotBeRead) {
  os::Env& env = *os::Env::Default();
  EXPECT_EQ(env.GetDriveType("\\no\\such\\mount\\"), os::kDriveNoRootDir);
  os::VolumeInformation info;
  EXPECT_FALSE(env.GetVolumeInformation("\\no\\such\\mount\\", info));
  EXPECT_EQ(env.LastError(), os::kErrorFileNotFound);
}

TEST(Volumes, DriveTypesFollowTheFileSystem) {
  struct Case {
    os::Mount mount;
    std::uint32_t type;
  } cases[] = {
      {{"/net", "nfs4", "server:/share", 0, 50}, os::kDriveRemote},
      {{"/mnt/smb", "cifs", "//server/share", 0, 51}, os::kDriveRemote},
      {{"/media/cd", "iso9660", "/dev/sr0", 11, 0}, os::kDriveCdRom},
      {{"/dev/shm", "tmpfs", "tmpfs", 0, 24}, os::kDriveFixed},
  };
  for (const Case& c : cases) EXPECT_EQ(os::DriveTypeOf(c.mount), c.type) << c.mount.fileSystem;
}

TEST(Volumes, TheLongestMountPointHoldsAPath) {
  std::vector<os::Mount> mounts = {{"/", "ext4", "/dev/vda", 254, 0},
                                   {"/media/usb", "vfat", "/dev/sdb1", 8, 17},
                                   {"/media/usb2", "vfat", "/dev/sdc1", 8, 33}};
  // The table has an entry for "/", which holds every absolute path, so the result is used without
  // a null check.
  EXPECT_EQ(os::MountHolding(mounts, "/media/usb/a.zip")->source, "/dev/sdb1");
  EXPECT_EQ(os::MountHolding(mounts, "/media/usb2")->source, "/dev/sdc1");
  // The text "/media/usb" also begins this path, but the next character is 'x' and not a slash. A
  // mount point matches whole path parts only, so the path falls back to "/".
  EXPECT_EQ(os::MountHolding(mounts, "/media/usbx/a")->source, "/dev/vda");
}

TEST(Paths, FullPathNamesAreMadeFromTheCurrentFolder) {
  os::Env& env = *os::Env::Default();
  std::string current = env.CurrentFolder();
  EXPECT_EQ(env.FullPathName(".\\kv7-VAL-data\\kv7-VAL_files.zip"),
            current + "\\kv7-VAL-data\\kv7-VAL_files.zip");
  // A leading backslash keeps the current folder out of the result, and ".." takes "b" away.
  EXPECT_EQ(env.FullPathName("\\a\\b\\..\\c"), "\\a\\c");
}

}  // namespace
