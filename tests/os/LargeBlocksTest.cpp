// Large blocks hold what was asked for, at the start of a huge page where the system has them
// (Linux), and a container of them keeps its elements as it grows past that size and back.
#include "os/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(LargeBlocks, HoldWhatWasAskedForAndGoBack) {
  constexpr std::size_t kHugePage = 2 << 20;
  for (std::size_t size : {std::size_t{100}, kHugePage - 1, kHugePage, 5 * kHugePage + 3}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<std::uint8_t*>(os::AllocateLarge(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, size);  // every byte of it is ours
    EXPECT_EQ(block[size - 1], 0xA5);
#if defined(__linux__)
    if (size >= kHugePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
    }
#endif
    os::FreeLarge(block, size);
  }
}

TEST(LargeBlocks, AContainerKeepsItsElementsAcrossTheSizes) {
  std::vector<std::uint64_t, os::LargeAllocator<std::uint64_t>> values;
  for (std::uint64_t i = 0; i < 1'000'000; ++i) values.push_back(i * 7);  // 8 MB
  for (std::uint64_t i = 0; i < values.size(); i += 4999) ASSERT_EQ(values[i], i * 7);
  values.resize(1000);
  values.shrink_to_fit();
  EXPECT_EQ(values[999], 999u * 7);
}

}  // namespace
