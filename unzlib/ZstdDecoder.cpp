// Zstandard entries (WinZip writes them, and libzip): one or more zstd frames each, read with
// libzstd.
#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader
#include <zstd.h>
#include <zstd_errors.h>

#include <vector>

#include "unzlib/DecoderMemory.h"
#include "unzlib/Methods.h"

namespace unzlib {

Decoding UnzstdStream(PackedInput& in, UnpackedOutput& out, const PackedFacts&, std::string& why) {
  // Its window from the decoders' own memory.
  ZSTD_customMem memory = {[](void*, std::size_t size) { return TakeDecoderMemory(size); },
                           [](void*, void* block) { GiveDecoderMemory(block); }, nullptr};
  ZSTD_DStream* stream = ZSTD_createDStream_advanced(memory);
  if (stream == nullptr) {
    why = kNoMemoryReason;
    return Decoding::Damaged;
  }
  struct End {
    ZSTD_DStream* s;
    ~End() { ZSTD_freeDStream(s); }
  } end{stream};
  // A window beyond the limit is refused by name, not decoded nor called damaged.
  int windowLog = 0;
  while ((std::uint64_t{1} << (windowLog + 1)) <= kDecoderMemoryLimit) ++windowLog;
  ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, windowLog);
  std::vector<std::uint8_t> piece(kStreamPiece);
  ZSTD_inBuffer input{nullptr, 0, 0};
  // The last frame begun is whole and all of it is out. Told by the frame, not by the hint of
  // the last call: a frame that ends exactly at a piece's end is followed by a call without
  // input whose hint is the next frame's header.
  bool whole = false;
  // A piece filled to the end may leave more to come out before more data is taken.
  bool full = false;
  for (;;) {
    if (input.pos == input.size && !full) {
      const std::uint8_t* data = nullptr;
      std::size_t size = 0;
      if (!in.Next(data, size)) return Decoding::NoInput;
      // The data ends between frames, or inside one.
      if (size == 0) return whole ? Decoding::Ended : Decoding::CutShort;
      input = {data, size, 0};
    }
    ZSTD_outBuffer output{piece.data(), piece.size(), 0};
    std::size_t taken = input.pos;
    std::size_t hint = ZSTD_decompressStream(stream, &output, &input);
    full = output.pos == output.size;
    if (ZSTD_isError(hint) && ZSTD_getErrorCode(hint) == ZSTD_error_frameParameter_windowTooLarge) {
      ZSTD_frameHeader header{};
      bool told = ZSTD_getFrameHeader(&header, input.src, input.size) == 0;
      why = NeedsMemoryReason(told ? header.windowSize : 0);
      return Decoding::Damaged;
    }
    if (ZSTD_isError(hint)) {
      why = ZSTD_getErrorCode(hint) == ZSTD_error_memory_allocation
                ? std::string(kNoMemoryReason)
                : std::string("its Zstandard data is damaged (") + ZSTD_getErrorName(hint) + ")";
      return Decoding::Damaged;
    }
    if (hint == 0) {
      whole = true;
    } else if (input.pos > taken || output.pos > 0) {
      whole = false;
    }
    if (output.pos > 0 && !out.Put(piece.data(), output.pos)) return Decoding::NoOutput;
  }
}

}  // namespace unzlib
