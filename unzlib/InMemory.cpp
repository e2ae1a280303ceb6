#include "unzlib/InMemory.h"

namespace unzlib {

std::size_t InMemoryCost(std::uint16_t method, std::uint64_t packedSize, std::uint64_t size) {
  return static_cast<std::size_t>(packedSize + (method == kDeflated ? size : 0));
}

Decoded DecodeInMemory(const Handle& archive, const EntrySpan& span, std::uint16_t method,
                       std::uint64_t size, libdeflate_decompressor* inflater, Buffer& packed,
                       Buffer& unpacked, bool spare, bool checksum) {
  Decoded decoded;
  std::size_t packedSize = static_cast<std::size_t>(span.dataSize);
  std::size_t unpackedSize = static_cast<std::size_t>(size);
  // Both views agree on the sizes, and the memory bound holds them together.
  std::size_t unpackedRoom = method == kDeflated ? unpackedSize : 0;
  std::uint8_t* in = packed.Room(packedSize, spare ? packedSize / 16 : 0);
  std::uint8_t* out = unpacked.Room(unpackedRoom, spare ? unpackedRoom / 16 : 0);
  if (!ReadAt(archive, span.dataStart, in, packedSize)) {
    decoded.why = "its data is cut short";
    return decoded;
  }
  decoded.data = in;
  if (method == kDeflated) {
    libdeflate_result result =
        libdeflate_deflate_decompress(inflater, in, packedSize, out, unpackedSize, nullptr);
    if (result != LIBDEFLATE_SUCCESS) {
      decoded.why = result == LIBDEFLATE_INSUFFICIENT_SPACE ? "its data grows past its size"
                                                            : "its compressed data is damaged";
      return decoded;
    }
    decoded.data = out;
  } else if (packedSize != unpackedSize) {
    decoded.why = "its stored data is not the size it says";
    return decoded;
  }
  decoded.size = unpackedSize;
  if (checksum) {
    decoded.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, decoded.data, unpackedSize));
  }
  decoded.ok = true;
  return decoded;
}

}  // namespace unzlib
