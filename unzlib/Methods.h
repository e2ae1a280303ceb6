// The compression methods the library decodes itself, one decoder each in a file of its own;
// libzip only decrypts (and reads any other method). A method is added here with its decoder:
// one line in the table of Methods.cpp.
#pragma once

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "abi/ZipFormat.h"
#include "unzlib/Decoding.h"
#include "unzlib/EntrySink.h"
#include "unzlib/Handle.h"
#include "unzlib/Layout.h"

namespace unzlib {

// The zip format's numbers of the methods decoded here.
inline constexpr std::uint16_t kStored = zipformat::kStoredMethod;
inline constexpr std::uint16_t kDeflated = zipformat::kDeflatedMethod;
inline constexpr std::uint16_t kShrink = 1;
inline constexpr std::uint16_t kImplode = 6;
inline constexpr std::uint16_t kDeflate64 = 9;
inline constexpr std::uint16_t kBzip2 = 12;
inline constexpr std::uint16_t kLzma = 14;
inline constexpr std::uint16_t kZstandard = 93;
inline constexpr std::uint16_t kXz = 95;
inline constexpr std::uint16_t kPpmd = 98;

// What a thread decodes with: made once per thread, for every entry it decodes.
struct Decoders {
  libdeflate_decompressor* inflater = nullptr;
};

// Decodes the data, read whole, into `out` of the declared size in one call; false, with the
// reason, when it is damaged or does not fill `out` exactly.
using WholeDecoder = bool (*)(const Decoders& decoders, const std::uint8_t* in, std::size_t inSize,
                              std::uint8_t* out, std::size_t outSize, std::string& why);

// The memory a stream decoder holds that only its data decide (an LZMA dictionary, a
// Zstandard window): no worker streams an entry of such a method.
inline constexpr std::size_t kStateOfTheData = SIZE_MAX;

struct Method {
  std::uint16_t id;
  StreamDecoder stream;
  // A faster way for data read whole; without one, the stream decoder fills the buffer.
  WholeDecoder whole;
  // What the stream decoder holds at most besides its pieces.
  std::size_t streamState;
  // The most bytes one compressed byte of the method can make (the format's best case, with
  // room): data that makes more is damaged, whatever size its entry declares.
  std::uint64_t largestRatio;
  // The data are the entry's bytes themselves: nothing to decode them into.
  bool stored() const { return id == kStored; }
};

// The library's own decoder of that method; null when only libzip might read it.
const Method* MethodOf(std::uint16_t id);

// What the entry's span tells its decoder; `size` is the declared one.
PackedFacts FactsOf(const EntrySpan& span, std::uint64_t size);

// Reads the entry's data where its span places it through the method's decoder into the
// sink, in pieces; `size` is the declared one. Fails through the sink's mapping.
Outcome ReadFromArchive(const Handle& archive, const EntrySpan& span, const Method& method,
                        std::uint64_t size, EntrySink& sink, std::string& why);
// Decodes the data, read whole, into `out` of the declared size (facts.size), which it must
// fill exactly.
bool DecodeWhole(const Method& method, const Decoders& decoders, const std::uint8_t* in,
                 std::size_t inSize, std::uint8_t* out, const PackedFacts& facts, std::string& why);
// Decodes from `in` into the sink and maps how it ended to the entry's outcome; `how`, when
// given, tells how the decoder itself ended. Output past what the packed size can make ends
// the entry as damaged.
Outcome DecodeInto(const Method& method, PackedInput& in, const PackedFacts& facts, EntrySink& sink,
                   std::string& why, Decoding* how = nullptr);

// The decoders, one per method.
Decoding CopyStored(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                    std::string& why);
Decoding InflateStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                       std::string& why);
bool InflateWhole(const Decoders& decoders, const std::uint8_t* in, std::size_t inSize,
                  std::uint8_t* out, std::size_t outSize, std::string& why);
Decoding Inflate64Stream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                         std::string& why);
Decoding Bunzip2Stream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                       std::string& why);
Decoding UnlzmaStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                      std::string& why);
Decoding UnxzStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                    std::string& why);
Decoding UnzstdStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                      std::string& why);
Decoding UnppmdStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                      std::string& why);
Decoding ExplodeStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                       std::string& why);
Decoding UnshrinkStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                        std::string& why);

// Streamed entries are read in pieces of this size, and come out in pieces of this size.
inline constexpr std::size_t kReadPiece = 256 * 1024;
inline constexpr std::size_t kStreamPiece = 256 * 1024;

// What streaming an entry of the method holds at once: its two pieces and the decoder's state;
// kStateOfTheData when the data decide.
std::size_t StreamCost(const Method& method);
// What the method's decoder holds besides the buffers while it decodes an entry of that size
// whole: its fixed state, or for a method whose data decide (a dictionary, a window, a model)
// what it fills at most, which the entry's size bounds.
std::size_t DecoderStateFor(const Method& method, std::uint64_t size);

}  // namespace unzlib
