// The compression methods the library reads itself, one reader each in a file of its own;
// libzip reads every other method (and every encrypted entry). A method is added here with
// its reader: one line in the table of Methods.cpp.
#pragma once

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "unzlib/EntrySink.h"
#include "unzlib/Handle.h"
#include "unzlib/Layout.h"

namespace unzlib {

inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;

// What a thread decodes with: made once per thread, for every entry it decodes.
struct Decoders {
  libdeflate_decompressor* inflater = nullptr;
};

// Streams an entry's data from the archive, where its span places it, into the sink, in
// pieces; `size` is the declared one. Fails through the sink's mapping.
using StreamReader = Outcome (*)(const Handle& archive, const EntrySpan& span, std::uint64_t size,
                                 EntrySink& sink, std::string& why);
// Decodes the data, read whole, into `out` of the declared size in one call; false, with the
// reason, when it is damaged or does not fill `out` exactly.
using WholeDecoder = bool (*)(const Decoders& decoders, const std::uint8_t* in, std::size_t inSize,
                              std::uint8_t* out, std::size_t outSize, std::string& why);

struct Method {
  std::uint16_t id;
  StreamReader stream;
  // None for a method whose data are the entry's bytes themselves.
  WholeDecoder decode;
};

// The library's own reader of that method; null when libzip reads it.
const Method* MethodOf(std::uint16_t id);

// The readers, one per method.
Outcome ReadStored(const Handle& archive, const EntrySpan& span, std::uint64_t size,
                   EntrySink& sink, std::string& why);
Outcome ReadDeflateStream(const Handle& archive, const EntrySpan& span, std::uint64_t size,
                          EntrySink& sink, std::string& why);
bool InflateWhole(const Decoders& decoders, const std::uint8_t* in, std::size_t inSize,
                  std::uint8_t* out, std::size_t outSize, std::string& why);

// Streamed entries are read in pieces of this size, and come out in pieces of this size.
inline constexpr std::size_t kReadPiece = 256 * 1024;
inline constexpr std::size_t kStreamPiece = 256 * 1024;

}  // namespace unzlib
