#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "abi/UnzCodes.h"
#include "abi/ZipRecords.h"

namespace {

using namespace zipformat;

// A skip report's SizeValue carries the code in its low byte; the component's skip type counts
// from 0, and every code comes back from it as it went.
TEST(Contract, ASkipCodeCrossesToTheSkipTypeAndBack) {
  for (std::int32_t code = unzlib::kSkipUnsafeName; code <= unzlib::kSkipNotWritten; ++code) {
    SCOPED_TRACE(code);
    std::uint8_t type = unzlib::SkipTypeOf(code | 0x1200);
    EXPECT_EQ(type, code - 1);
    EXPECT_EQ(unzlib::SkipCodeOf(type), code);
  }
}

// The Zip64 end record and locator as written are found again, with every figure, in front of
// an end record.
TEST(Contract, AWrittenZip64EndRecordIsFoundWithItsFigures) {
  Zip64End written;
  written.entries = written.entriesOnDisk = 70'000;
  written.directorySize = std::uint64_t{5} << 32;
  written.directoryOffset = 123;
  std::string file(100, 'x');
  written.at = file.size();
  std::uint8_t record[kZip64EndSize];
  PutZip64End(record, written);
  std::uint8_t locator[kZip64LocatorSize];
  PutZip64Locator(locator, written.at);
  Append(file, record);
  Append(file, locator);
  auto readAt = [&file](std::uint64_t at, std::uint8_t* bytes, std::size_t count) {
    if (at > file.size() || count > file.size() - at) return false;
    std::memcpy(bytes, file.data() + at, count);
    return true;
  };
  std::optional<Zip64End> found = FindZip64End(file.size(), readAt);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->at, written.at);
  EXPECT_EQ(found->entries, written.entries);
  EXPECT_EQ(found->entriesOnDisk, written.entriesOnDisk);
  EXPECT_EQ(found->directorySize, written.directorySize);
  EXPECT_EQ(found->directoryOffset, written.directoryOffset);
  EXPECT_FALSE(FindZip64End(file.size() - 1, readAt));  // no locator right in front
}

}  // namespace
