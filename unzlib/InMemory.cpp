/*
 * Reads an entry's packed bytes in one piece, then leaves them in place or decodes them into the
 * second buffer. The result only points into the caller's buffers, so it holds until they are used
 * again.
 */
#include "unzlib/InMemory.h"

#include "unzlib/StoredBlocks.h"

namespace unzlib {

std::size_t InMemoryCost(const Method& method, std::uint64_t packedSize, std::uint64_t size) {
  // A stored entry never fills the second buffer; deflate is counted in full, since joinable
  // blocks show only after the read.
  if (method.stored()) return static_cast<std::size_t>(packedSize);
  return static_cast<std::size_t>(packedSize + size + DecoderStateFor(method, size));
}

Decoded DecodeInMemory(const Handle& archive, const EntrySpan& span, const Method& method,
                       std::uint64_t size, const Decoders& decoders, Buffer& packed,
                       Buffer& unpacked, DecodeOptions options) {
  Decoded decoded;
  std::size_t packedSize = static_cast<std::size_t>(span.dataSize);
  std::size_t unpackedSize = static_cast<std::size_t>(size);
  // Both views agree on the sizes, and the memory bound holds them together.
  std::size_t unpackedRoom = !method.stored() ? unpackedSize : 0;
  std::uint8_t* in = packed.Room(packedSize, options.spare ? packedSize / 16 : 0, !options.keep);
  if (!ReadAt(archive, span.dataStart, in, packedSize)) {
    decoded.why = "its data is cut short";
    return decoded;
  }
  decoded.data = in;
  decoded.inPacked = true;
  // Noise kept in stored blocks is joined where it was read: no second buffer is touched.
  bool joined = method.id == kDeflated && JoinStoredBlocks(in, packedSize, unpackedSize);
  if (!method.stored() && !joined) {
    std::uint8_t* out =
        unpacked.Room(unpackedRoom, options.spare ? unpackedRoom / 16 : 0, !options.keep);
    // On failure `data` still points at the packed bytes, so callers must go by `ok`.
    if (!DecodeWhole(method, decoders, in, packedSize, out, FactsOf(span, size), decoded.why)) {
      return decoded;
    }
    decoded.data = out;
    decoded.inPacked = false;
  } else if (method.stored() && packedSize != unpackedSize) {
    // The checksum below covers the declared size: 10 bytes read but 12 declared would run past
    // the data.
    decoded.why = "its stored data is not the size it says";
    return decoded;
  }
  decoded.size = unpackedSize;
  // Without this option `crc` stays 0, and no comparison with the entry's CRC happens here.
  if (options.checksum) {
    decoded.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, decoded.data, unpackedSize));
  }
  decoded.ok = true;
  return decoded;
}

}  // namespace unzlib
