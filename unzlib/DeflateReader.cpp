// Deflated entries: streamed through zlib when they are large, inflated in one call with
// libdeflate when they are read whole.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "unzlib/Methods.h"

namespace unzlib {

// Loops between two fixed buffers: compressed bytes are read from `at` in pieces of at most
// kReadPiece, inflated into `out` and handed to the sink, so the buffers do not grow with the
// entry. `left` bounds the reading to the span's dataSize, which keeps bytes behind the entry out
// of the stream.
Outcome ReadDeflateStream(const Handle& archive, const EntrySpan& span, std::uint64_t size,
                          EntrySink& sink, std::string& why) {
  std::vector<std::uint8_t> in(kReadPiece);
  std::vector<std::uint8_t> out(kStreamPiece);
  std::uint64_t left = span.dataSize;
  std::uint64_t at = span.dataStart;
  z_stream stream{};
  // Negative window bits select raw deflate: zip entries carry no zlib header or checksum.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    return sink.Failed("it cannot be decompressed", why);
  }
  struct End {
    z_stream& s;
    ~End() { inflateEnd(&s); }
  } end{stream};
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      if (left == 0) return sink.Failed("its compressed data is cut short", why);
      std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPiece));
      if (!ReadAt(archive, at, in.data(), piece)) return sink.Failed("its data is cut short", why);
      at += piece;
      left -= piece;
      stream.next_in = in.data();
      stream.avail_in = static_cast<uInt>(piece);
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      return sink.Failed("its compressed data is damaged", why);
    }
    std::size_t produced = out.size() - stream.avail_out;
    if (produced > 0 && !sink.Put(out.data(), produced)) return sink.Failed("", why);
  }
  // Put refuses bytes past the declared size, so only a stream that ends too early is left to
  // catch here.
  if (sink.written() != size) return sink.Failed("its data is shorter than it says", why);
  return Outcome::Ok;
}

bool InflateWhole(const Decoders& decoders, const std::uint8_t* in, std::size_t inSize,
                  std::uint8_t* out, std::size_t outSize, std::string& why) {
  // With no place given for the actual size, libdeflate succeeds only when the output fills
  // outSize exactly; a shorter result is reported as damaged data too.
  libdeflate_result result =
      libdeflate_deflate_decompress(decoders.inflater, in, inSize, out, outSize, nullptr);
  if (result == LIBDEFLATE_SUCCESS) return true;
  why = result == LIBDEFLATE_INSUFFICIENT_SPACE ? "its data grows past its size"
                                                : "its compressed data is damaged";
  return false;
}

}  // namespace unzlib
