// A real archive cut at every length is read, joined as the last part of a set and extracted:
// each cut gives the right result or a reported error, and nothing is left behind.
#include <gtest/gtest.h>

#include <map>

#include "Commands.h"
#include "OpenHandles.h"
#include "TempFolder.h"
#include "os/Paths.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempFolder;
using testing_support::WriteFile;
namespace fs = std::filesystem;

std::string Backslashed(const fs::path& path) {
  return os::FromNativePath(path.string());
}

TEST(Truncation, EveryCutOfARealArchiveIsReadJoinedAndExtractedSafely) {
  TempFolder folder;
  fs::create_directories(folder.path() / "texture");
  WriteFile(folder.path() / "texture" / "kv7_t.bmp", std::string(900, 'k') + "end");
  WriteFile(folder.path() / "texture" / "texture.cfg", "[fltsim]\r\nfallback.1=..\\texture\r\n");
  WriteFile(folder.path() / "texture" / "thumbnail.jpg", "a small thumbnail");
  ASSERT_EQ(RunCommand("cd " + Quoted(folder.path().string()) +
                       " && zip -q -j whole.zip texture/* && zip -q -j -s 64k set.zip texture/*")
                .status,
            0);
  std::string whole = ReadFile(folder.path() / "whole.zip");
  std::map<std::string, std::string> originals;
  for (const auto& file : fs::directory_iterator(folder.path() / "texture")) {
    originals[file.path().filename().string()] = ReadFile(file.path());
  }
  fs::create_directories(folder.path() / "temp");
  fs::create_directories(folder.path() / "target");
  // A set of two parts whose last part is cut: the first part is the whole archive's first
  // bytes behind the marker.
  std::string marker("PK\x07\x08", 4);

  int descriptors = testing_support::OpenHandleCount();
  {
    zip::TZipArchiver z(nullptr);
    z.Unattended = true;
    z.SetDLLDirectory(UNZLIB_FOLDER);
    z.LoadUnzipLibrary();
    ASSERT_NE(z.DllHandle, nullptr);
    z.TempDir = Backslashed(folder.path() / "temp");
    z.ExtrBaseDir = Backslashed(folder.path() / "target");
    z.ExtrOptions = {zip::ExtrOverWrite};
    for (std::size_t length = 0; length <= whole.size(); ++length) {
      SCOPED_TRACE(length);
      fs::path cut = folder.path() / "cut.zip";
      WriteFile(cut, whole.substr(0, length));
      z.LastErrorCode = 0;
      z.SetZipFileName(Backslashed(cut));
      if (length == whole.size()) {
        EXPECT_EQ(z.EntryCount(), 3);
      } else {
        // A cut archive is refused with a reported reason, or read as far as it is sound.
        EXPECT_TRUE(z.ZipFileName().empty() ? z.LastErrorCode != 0 : z.EntryCount() <= 3);
      }
      // Extracted files are whole or not there at all.
      z.SetZipFileName(Backslashed(cut));
      z.FSpecArgs().push_back("*.*");
      z.RunExtract();
      EXPECT_LE(z.SuccessCount, 3);
      for (const auto& file : fs::directory_iterator(folder.path() / "target")) {
        std::string name = file.path().filename().string();
        ASSERT_TRUE(originals.count(name)) << name;
        EXPECT_EQ(ReadFile(file.path()), originals[name]) << name;
      }
      fs::remove_all(folder.path() / "target");
      fs::create_directories(folder.path() / "target");

      // Joined as the last part of a set.
      WriteFile(folder.path() / "parts001.zip", marker + whole.substr(0, length / 2));
      fs::path last = folder.path() / "parts002.zip";
      WriteFile(last, whole.substr(length / 2, length - length / 2));
      std::string target;
      std::int32_t result = z.JoinDiskSet(Backslashed(last), target);
      if (result != 0) {
        EXPECT_EQ(target, "");
        EXPECT_NE(z.LastErrorCode, 0);
      } else {
        fs::remove(os::ToNativePath(target));
      }
      EXPECT_TRUE(fs::is_empty(folder.path() / "temp"));
    }
    z.UnloadUnzipLibrary();
  }
  EXPECT_EQ(testing_support::OpenHandleCount(), descriptors);
}

}  // namespace
