// Stored blocks joined in place against libdeflate: whatever the bytes, a join gives what the
// decoder gives from them, to the last byte of the data, and a refusal leaves them as they were.
#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "unzlib/StoredBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes of the size the entry declares, then its deflate data.
  if (size < 3) return 0;
  std::size_t declared = data[0] | data[1] << 8 | (data[2] & 0x0F) << 16;
  std::vector<std::uint8_t> packed(data + 3, data + size);
  const std::vector<std::uint8_t> original = packed;
  bool joined = unzlib::JoinStoredBlocks(packed.data(), packed.size(), declared);
  if (!joined) {
    if (packed != original) std::abort();
    return 0;
  }
  static libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::vector<std::uint8_t> out(declared + 1);
  std::size_t used = 0;
  if (libdeflate_deflate_decompress_ex(inflater, original.data(), original.size(), out.data(),
                                       declared, &used, nullptr) != LIBDEFLATE_SUCCESS ||
      used != original.size() || std::memcmp(out.data(), packed.data(), declared) != 0) {
    std::abort();
  }
  return 0;
}
