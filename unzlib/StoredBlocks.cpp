#include "unzlib/StoredBlocks.h"

#include <cstring>

namespace unzlib {
namespace {

// A stored block: a byte of its three header bits (the rest pad it to the byte), then LEN
// and its complement, then LEN bytes. Each block after one begins on a byte again.
constexpr std::size_t kStoredHeader = 5;

bool StoredBlockAt(const std::uint8_t* data, std::size_t left, std::size_t& length, bool& last) {
  if (left < kStoredHeader || ((data[0] >> 1) & 3) != 0) return false;
  length = data[1] | (data[2] << 8);
  std::size_t complement = data[3] | (data[4] << 8);
  if ((length ^ complement) != 0xFFFF || left - kStoredHeader < length) return false;
  last = (data[0] & 1) != 0;
  return true;
}

}  // namespace

bool JoinStoredBlocks(std::uint8_t* data, std::size_t packedSize, std::size_t size) {
  // Read through first: a stream of other blocks is the decoder's, untouched.
  std::size_t at = 0;
  std::size_t joined = 0;
  for (bool last = false; !last;) {
    std::size_t length = 0;
    if (!StoredBlockAt(data + at, packedSize - at, length, last)) return false;
    at += kStoredHeader + length;
    joined += length;
  }
  if (at != packedSize || joined != size) return false;
  at = 0;
  joined = 0;
  for (bool last = false; !last;) {
    std::size_t length = 0;
    StoredBlockAt(data + at, packedSize - at, length, last);
    std::memmove(data + joined, data + at + kStoredHeader, length);
    at += kStoredHeader + length;
    joined += length;
  }
  return true;
}

}  // namespace unzlib
