/*
 * Checks the conversion between OEM bytes and UTF-8 text, and the BufferedReader over a real file.
 * CountingEnv sits between the reader and the system, so the test can check the number of system
 * reads as well as the bytes.
 */
#include <gtest/gtest.h>

#include "CountingEnv.h"
#include "TempFolder.h"
#include "os/BufferedReader.h"
#include "os/CodePages.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"

namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(CodePages, EveryOemCharacterBecomesItsAnsiTwinAndBack) {
  EXPECT_EQ(os::OemToAnsi("gr\x81n \x84 \x9B"), "gr\xC3\xBCn \xC3\xA4 \xC2\xA2");
  EXPECT_EQ(os::OemToAnsi("\xB0\xDB\xFF"), "\xE2\x96\x91\xE2\x96\x88\xC2\xA0");
  EXPECT_EQ(os::OemToAnsi("plain ASCII"), "plain ASCII");
  // The way back can only work if no two OEM bytes share a twin. Code 0 is included, which is why
  // the string is built from a length and a character.
  for (int code = 0; code < 256; ++code) {
    std::string oem(1, static_cast<char>(code));
    EXPECT_EQ(os::AnsiToOem(os::OemToAnsi(oem)), oem) << code;
  }
  EXPECT_EQ(os::AnsiToOem("\xE2\x82\xAC \xFF"), "? ?");  // no euro sign; a broken sequence
}

TEST(BufferedReader, ReadsShortOnlyAtTheEndWithFewSystemCalls) {
  TempFolder folder;
  std::string data(100'000, '\0');
  // 4096 is not a multiple of 251, so neighbouring buffer loads start at different values and a
  // repeated or skipped load would show.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  WriteFile(folder.path() / "data.bin", data);
  testing_support::CountingEnv env;
  os::FileHandle file = env.OpenRead(os::FromNativePath(folder / "data.bin"));
  ASSERT_NE(file, os::kInvalidHandle);
  ASSERT_EQ(env.Seek(file, 10, os::SeekOrigin::Begin), 10);
  os::BufferedReader reader(env, file, 4096);
  std::string back;
  char piece[46];
  std::int32_t got;
  while ((got = reader.Read(piece, 46)) == 46) back.append(piece, 46);
  ASSERT_GE(got, 0);
  back.append(piece, static_cast<std::size_t>(got));
  EXPECT_EQ(back, data.substr(10));
  EXPECT_EQ((data.size() - 10) % 46, static_cast<std::size_t>(got));
  EXPECT_EQ(reader.Read(piece, 46), 0);
  // The 99,990 bytes after offset 10 fill the 4096-byte buffer 25 times, the last time partly.
  // Reading 46 bytes at a time without a buffer would take over 2,000 calls.
  EXPECT_LE(env.reads, 30);
  // a read larger than the buffer goes straight through
  ASSERT_EQ(env.Seek(file, 0, os::SeekOrigin::Begin), 0);
  os::BufferedReader large(env, file, 16);
  std::string all(data.size(), '\0');
  EXPECT_EQ(large.Read(all.data(), static_cast<std::int32_t>(all.size())),
            static_cast<std::int32_t>(data.size()));
  EXPECT_EQ(all, data);
  env.Close(file);
}

}  // namespace
