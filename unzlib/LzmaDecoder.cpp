// LZMA entries (7-Zip's zip dialog offers them) and xz ones (WinZip writes them), read with
// liblzma. An LZMA entry begins with a header of its own, the version of the writer's SDK and
// the coder's properties, before the raw LZMA data, which may or may not close with an end
// mark: the entry's size says where it ends.
#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "unzlib/DecoderMemory.h"
#include "unzlib/Methods.h"

namespace unzlib {
namespace {

constexpr std::size_t kLzmaHeader = 4;  // SDK version (2 bytes), properties' size (2 bytes)
constexpr std::size_t kLzmaProperties = 5;

struct End {
  lzma_stream& s;
  ~End() { lzma_end(&s); }
};

// liblzma's dictionaries and tables from the decoders' own memory.
const lzma_allocator kDecoderAllocator = {
    [](void*, std::size_t count, std::size_t size) -> void* {
      return size != 0 && count > SIZE_MAX / size ? nullptr : TakeDecoderMemory(count * size);
    },
    [](void*, void* block) { GiveDecoderMemory(block); }, nullptr};

// Feeds the stream from `in` until the coder ends; `data`/`size` is input taken already.
Decoding Run(lzma_stream& stream, PackedInput& in, UnpackedOutput& out, const std::uint8_t* data,
             std::size_t size, const char* method, std::string& why) {
  std::vector<std::uint8_t> piece(kStreamPiece);
  stream.next_in = data;
  stream.avail_in = size;
  lzma_action action = LZMA_RUN;
  // A piece filled to the end may leave more to come out before more data is taken.
  bool full = false;
  for (;;) {
    if (stream.avail_in == 0 && action == LZMA_RUN && !full) {
      if (!in.Next(data, size)) return Decoding::NoInput;
      if (size == 0) action = LZMA_FINISH;
      stream.next_in = data;
      stream.avail_in = size;
    }
    stream.next_out = piece.data();
    stream.avail_out = piece.size();
    lzma_ret status = lzma_code(&stream, action);
    full = stream.avail_out == 0;
    std::size_t produced = piece.size() - stream.avail_out;
    if (produced > 0 && !out.Put(piece.data(), produced)) return Decoding::NoOutput;
    if (status == LZMA_STREAM_END) return Decoding::Ended;
    if (status == LZMA_BUF_ERROR) return Decoding::CutShort;
    if (status == LZMA_MEMLIMIT_ERROR) {
      why = NeedsMemoryReason(lzma_memusage(&stream));
      return Decoding::Damaged;
    }
    if (status != LZMA_OK) {
      why = status == LZMA_MEM_ERROR ? std::string(kNoMemoryReason)
                                     : std::string("its ") + method + " data is damaged";
      return Decoding::Damaged;
    }
  }
}

}  // namespace

Decoding UnlzmaStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                      std::string& why) {
  // The header and the properties, which a first piece of a few bytes may not hold.
  std::uint8_t head[kLzmaHeader + kLzmaProperties];
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  for (std::size_t got = 0; got < sizeof head;) {
    if (size == 0) {
      if (!in.Next(data, size)) return Decoding::NoInput;
      if (size == 0) return Decoding::CutShort;
    }
    std::size_t take = std::min(size, sizeof head - got);
    std::memcpy(head + got, data, take);
    got += take;
    data += take;
    size -= take;
  }
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if ((head[2] | head[3] << 8) != kLzmaProperties ||
      lzma_properties_decode(&filters[0], nullptr, head + kLzmaHeader, kLzmaProperties) !=
          LZMA_OK) {
    why = "its LZMA properties are damaged";
    return Decoding::Damaged;
  }
  auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
  // Nothing refers further back than the entry's own bytes: a dictionary larger than the entry
  // (7-Zip asks 16 MiB and more for any file) would only take memory, on every worker.
  if (facts.size < options->dict_size) {
    options->dict_size =
        static_cast<std::uint32_t>(std::max<std::uint64_t>(facts.size, LZMA_DICT_SIZE_MIN));
  }
  if (options->dict_size > kDecoderMemoryLimit) {
    why = NeedsMemoryReason(options->dict_size);
    free(options);
    return Decoding::Damaged;
  }
  options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(*options, facts.size);
  lzma_stream stream = LZMA_STREAM_INIT;
  stream.allocator = &kDecoderAllocator;
  lzma_ret made = lzma_raw_decoder(&stream, filters);
  free(options);
  if (made != LZMA_OK) {
    why = made == LZMA_MEM_ERROR ? kNoMemoryReason : "it cannot be decompressed";
    return Decoding::Damaged;
  }
  End end{stream};
  return Run(stream, in, out, data, size, "LZMA", why);
}

Decoding UnxzStream(PackedInput& in, UnpackedOutput& out, const PackedFacts&, std::string& why) {
  lzma_stream stream = LZMA_STREAM_INIT;
  stream.allocator = &kDecoderAllocator;
  // A block whose dictionary passes the limit stops with LZMA_MEMLIMIT_ERROR.
  if (lzma_ret made = lzma_stream_decoder(&stream, kDecoderMemoryLimit, 0); made != LZMA_OK) {
    why = made == LZMA_MEM_ERROR ? kNoMemoryReason : "it cannot be decompressed";
    return Decoding::Damaged;
  }
  End end{stream};
  return Run(stream, in, out, nullptr, 0, "xz", why);
}

}  // namespace unzlib
