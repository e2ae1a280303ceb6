// The run's buffers across entries of varying sizes: resized, not made anew, so the pages they
// keep are not faulted and cleared again for every entry (where the system resizes pages in
// place); within the slack they stay as they are.
#include "unzlib/Buffer.h"
#include "unzlib/BufferBudget.h"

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
  // Of whole huge pages (2 MiB), which the system faults in one each.
  data = buffer.Room(3 * kMiB);
  EXPECT_EQ(buffer.capacity(), 4 * kMiB);
#if defined(__linux__)
  EXPECT_TRUE(Holds(data, 3 * kMiB, 0x33));
#endif
  buffer.Free();
  EXPECT_EQ(buffer.capacity(), 0u);
}

// The workers' spares: the smallest that holds the entry; else, where pages are resized in
// place, the largest, for the entry to grow. None is shrunk for a smaller entry.
TEST(BufferBudget, GivesTheSmallestSpareThatHoldsTheEntryOrTheLargest) {
  constexpr std::size_t kMiB = 1 << 20;
  unzlib::BufferBudget budget(64 * kMiB);
  for (std::size_t size : {10 * kMiB, 30 * kMiB, 4 * kMiB}) {
    unzlib::Buffer spare;
    spare.Room(size);
    budget.Give(std::move(spare));
  }
  EXPECT_EQ(budget.pooled(), 44 * kMiB);
  EXPECT_EQ(budget.Take(9 * kMiB + 512 * 1024).capacity(), 10 * kMiB);
  unzlib::Buffer holding = budget.Take(2 * kMiB);
  EXPECT_EQ(holding.capacity(), 4 * kMiB);
  holding.Room(2 * kMiB, 0, false);
  EXPECT_EQ(holding.capacity(), 4 * kMiB) << "kept at its largest";
  budget.Give(std::move(holding));
  unzlib::Buffer largest = budget.Take(40 * kMiB);
  EXPECT_EQ(largest.capacity(), unzlib::PagesResize() ? 30 * kMiB : 0u);
  EXPECT_EQ(budget.pooled(), unzlib::PagesResize() ? 4 * kMiB : 34 * kMiB);
}

}  // namespace
