// The run's buffers across entries of varying sizes: resized, not made anew, so the pages they
// keep are not faulted and cleared again for every entry (where the system resizes pages in
// place); within the slack they stay as they are.
#include "unzlib/Buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

#if defined(__linux__)
bool Holds(const std::uint8_t* data, std::size_t size, std::uint8_t value) {
  return std::all_of(data, data + size, [value](std::uint8_t byte) { return byte == value; });
}
#endif

TEST(Buffer, EntriesOfVaryingSizesReuseItsPages) {
  constexpr std::size_t kMiB = 1 << 20;
  unzlib::Buffer buffer;
  std::uint8_t* data = buffer.Room(8 * kMiB);
  std::memset(data, 0x5A, 8 * kMiB);
  // A little smaller: the same buffer.
  EXPECT_EQ(buffer.Room(8 * kMiB - 1000), data);
  // Larger, then much smaller: the capacity follows the entry.
  data = buffer.Room(12 * kMiB);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(buffer.capacity(), 12 * kMiB);
#if defined(__linux__)
  // The pages it kept are the ones written before: not made anew (they would read zero).
  EXPECT_TRUE(Holds(data, 8 * kMiB, 0x5A));
#endif
  std::memset(data, 0x33, 12 * kMiB);
  data = buffer.Room(3 * kMiB);
  EXPECT_EQ(buffer.capacity(), 3 * kMiB);
#if defined(__linux__)
  EXPECT_TRUE(Holds(data, 3 * kMiB, 0x33));
#endif
  buffer.Free();
  EXPECT_EQ(buffer.capacity(), 0u);
}

}  // namespace
