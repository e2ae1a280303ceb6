// Deflated entries: streamed through zlib, or inflated in one call with libdeflate when they
// are read whole.
#include <zlib.h>

#include <vector>

#include "unzlib/Methods.h"

namespace unzlib {

Decoding InflateStream(PackedInput& in, UnpackedOutput& out, const PackedFacts&, std::string& why) {
  z_stream stream{};
  if (int made = inflateInit2(&stream, -MAX_WBITS); made != Z_OK) {
    why = made == Z_MEM_ERROR ? kNoMemoryReason : "it cannot be decompressed";
    return Decoding::Damaged;
  }
  struct End {
    z_stream& s;
    ~End() { inflateEnd(&s); }
  } end{stream};
  std::vector<std::uint8_t> piece(kStreamPiece);
  // A piece filled to the end may leave more to come out before more data is taken.
  bool full = false;
  for (;;) {
    if (stream.avail_in == 0 && !full) {
      const std::uint8_t* data = nullptr;
      std::size_t size = 0;
      if (!in.Next(data, size)) return Decoding::NoInput;
      if (size == 0) return Decoding::CutShort;
      stream.next_in = const_cast<Bytef*>(data);
      stream.avail_in = static_cast<uInt>(size);
    }
    stream.next_out = piece.data();
    stream.avail_out = static_cast<uInt>(piece.size());
    int status = inflate(&stream, Z_NO_FLUSH);
    full = stream.avail_out == 0;
    if (status == Z_BUF_ERROR) continue;  // nothing pending: the next piece
    if (status != Z_OK && status != Z_STREAM_END) {
      why = status == Z_MEM_ERROR ? kNoMemoryReason : "its compressed data is damaged";
      return Decoding::Damaged;
    }
    std::size_t produced = piece.size() - stream.avail_out;
    if (produced > 0 && !out.Put(piece.data(), produced)) return Decoding::NoOutput;
    if (status == Z_STREAM_END) return Decoding::Ended;
  }
}

bool InflateWhole(const Decoders& decoders, const std::uint8_t* in, std::size_t inSize,
                  std::uint8_t* out, std::size_t outSize, std::string& why) {
  libdeflate_result result =
      libdeflate_deflate_decompress(decoders.inflater, in, inSize, out, outSize, nullptr);
  if (result == LIBDEFLATE_SUCCESS) return true;
  why = result == LIBDEFLATE_INSUFFICIENT_SPACE ? "its data grows past its size"
                                                : "its compressed data is damaged";
  return false;
}

}  // namespace unzlib
