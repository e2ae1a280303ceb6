// Deflate of stored blocks alone is joined in place; any other stream is left to the decoder,
// untouched.
#include <gtest/gtest.h>

#include <string>

#include "TextureBytes.h"
#include "ZipBuilder.h"
#include "unzlib/StoredBlocks.h"

namespace {

using testing_support::Noise;
using testing_support::Paint;
using testing_support::RawDeflate;

bool Joins(std::string& packed, std::size_t size) {
  return unzlib::JoinStoredBlocks(reinterpret_cast<std::uint8_t*>(packed.data()), packed.size(),
                                  size);
}

// What encoders write: zlib keeps noise in stored blocks at any level.
TEST(StoredBlocks, JoinsWhatAnEncoderKeptInStoredBlocks) {
  for (int level : {0, 6, 9}) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65'535},
                             std::size_t{65'536}, std::size_t{3'000'017}}) {
      // A few bytes it codes with Huffman codes, but when told to store.
      if (size < 1000 && level != 0) continue;
      SCOPED_TRACE(std::to_string(level) + " " + std::to_string(size));
      std::string noise = Noise(size, static_cast<unsigned>(size));
      std::string packed = RawDeflate(noise, level);
      ASSERT_TRUE(Joins(packed, size));
      EXPECT_EQ(packed.substr(0, size), noise);
    }
  }
}

TEST(StoredBlocks, LeavesEveryOtherStreamAsItWas) {
  std::string noise = Noise(200'000, 1);
  std::string stored = RawDeflate(noise, 0);
  std::string notFinal = stored;
  notFinal[stored.size() - 5 - (200'000 % 65'535)] &= ~1;  // the last block's final bit
  std::string badComplement = stored;
  badComplement[3] ^= 1;
  struct Case {
    const char* name;
    std::string packed;
    std::size_t size;
  } cases[] = {
      {"Huffman blocks", RawDeflate(Paint(200'000, 1)), 200'000},
      {"noise after a Huffman block", RawDeflate(std::string(1000, 'a') + noise, 6), 201'000},
      {"cut short", stored.substr(0, stored.size() - 1), 200'000},
      {"a byte after the final block", stored + "x", 200'000},
      {"the last block not final", notFinal, 200'000},
      {"a length's complement wrong", badComplement, 200'000},
      {"more bytes than its size", stored, 199'999},
      {"fewer bytes than its size", stored, 200'001},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string packed = c.packed;
    EXPECT_FALSE(Joins(packed, c.size));
    EXPECT_EQ(packed, c.packed) << "changed";
  }
}

}  // namespace
