// BZip2 entries (7-Zip, WinZip and Python write them): a whole bzip2 stream each, read with
// libbz2.
#include <bzlib.h>

#include <vector>

#include "unzlib/DecoderMemory.h"
#include "unzlib/Methods.h"

namespace unzlib {

Decoding Bunzip2Stream(PackedInput& in, UnpackedOutput& out, const PackedFacts&, std::string& why) {
  bz_stream stream{};
  // Its tables for blocks of 900 kB from the decoders' own memory.
  stream.bzalloc = [](void*, int count, int size) -> void* {
    return count < 0 || size < 0 ? nullptr
                                 : TakeDecoderMemory(static_cast<std::size_t>(count) *
                                                     static_cast<std::size_t>(size));
  };
  stream.bzfree = [](void*, void* block) { GiveDecoderMemory(block); };
  if (int made = BZ2_bzDecompressInit(&stream, 0, 0); made != BZ_OK) {
    why = made == BZ_MEM_ERROR ? kNoMemoryReason : "it cannot be decompressed";
    return Decoding::Damaged;
  }
  struct End {
    bz_stream& s;
    ~End() { BZ2_bzDecompressEnd(&s); }
  } end{stream};
  std::vector<char> piece(kStreamPiece);
  bool inputEnded = false;
  // A piece filled to the end may leave more to come out before more data is taken.
  bool full = false;
  for (;;) {
    if (stream.avail_in == 0 && !inputEnded && !full) {
      const std::uint8_t* data = nullptr;
      std::size_t size = 0;
      if (!in.Next(data, size)) return Decoding::NoInput;
      inputEnded = size == 0;
      stream.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data));
      stream.avail_in = static_cast<unsigned>(size);
    }
    stream.next_out = piece.data();
    stream.avail_out = static_cast<unsigned>(piece.size());
    int status = BZ2_bzDecompress(&stream);
    full = stream.avail_out == 0;
    if (status != BZ_OK && status != BZ_STREAM_END) {
      why = status == BZ_MEM_ERROR ? kNoMemoryReason : "its BZip2 data is damaged";
      return Decoding::Damaged;
    }
    std::size_t produced = piece.size() - stream.avail_out;
    if (produced > 0 && !out.Put(reinterpret_cast<const std::uint8_t*>(piece.data()), produced)) {
      return Decoding::NoOutput;
    }
    if (status == BZ_STREAM_END) return Decoding::Ended;
    // All of the data taken and nothing more came out: the stream stops before its end.
    if (inputEnded && !full && produced == 0) return Decoding::CutShort;
  }
}

}  // namespace unzlib
