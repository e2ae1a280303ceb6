#include "unzlib/Methods.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace unzlib {
namespace {

constexpr std::size_t kKiB = 1024;
// zlib's state and window; 7-Zip's decoders with their windows and bit buffers (Deflate64's
// 64 KiB window, Implode's, Shrink's tables); libbz2's tables for blocks of 900 kB. The ratios:
// Deflate's 258 bytes from two bits; Deflate64's 65,538; bzip2's runs of a block of 900 kB;
// LZMA, xz and Zstandard's long matches at a fraction of a bit; PPMd's sure symbols; Implode's
// 321 bytes from nine bits; Shrink's strings of up to 8,192 bytes from nine bits.
constexpr Method kMethods[] = {
    {kStored, CopyStored, nullptr, 0, 1},
    {kShrink, UnshrinkStream, nullptr, 64 * kKiB, 8 * kKiB},
    {kImplode, ExplodeStream, nullptr, 320 * kKiB, 1 * kKiB},
    {kDeflated, InflateStream, InflateWhole, 48 * kKiB, 1032},
    {kDeflate64, Inflate64Stream, nullptr, 1024 * kKiB, 32 * kKiB},
    {kBzip2, Bunzip2Stream, nullptr, 4096 * kKiB, 4096 * kKiB},
    {kLzma, UnlzmaStream, nullptr, kStateOfTheData, 128 * kKiB},
    {kZstandard, UnzstdStream, nullptr, kStateOfTheData, 128 * kKiB},
    {kXz, UnxzStream, nullptr, kStateOfTheData, 128 * kKiB},
    {kPpmd, UnppmdStream, nullptr, kStateOfTheData, 64 * kKiB},
};

// Room for the headers, tables and blocks' ends of a small entry.
constexpr std::uint64_t kRatioAllowance = 64 * kKiB;

// What the method's data of that packed size can make at most.
std::uint64_t MostMade(const Method& method, std::uint64_t packed) {
  if (packed > (UINT64_MAX - kRatioAllowance) / method.largestRatio) return UINT64_MAX;
  return packed * method.largestRatio + kRatioAllowance;
}

// The entry's data where its span places it, in pieces.
class ArchiveInput : public PackedInput {
 public:
  ArchiveInput(const Handle& archive, const EntrySpan& span)
      : archive_(archive), at_(span.dataStart), left_(span.dataSize), piece_(kReadPiece) {}
  bool Next(const std::uint8_t*& data, std::size_t& size) override {
    // With 600 KiB left the pieces are 256, 256 and 88 KiB, then size 0, which tells the decoder
    // that the data have ended. Each piece overwrites the one before.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(left_, piece_.size()));
    data = piece_.data();
    if (size > 0 && !ReadAt(archive_, at_, piece_.data(), size)) return false;
    at_ += size;
    left_ -= size;
    return true;
  }

 private:
  const Handle& archive_;
  std::uint64_t at_;
  std::uint64_t left_;
  std::vector<std::uint8_t> piece_;
};

// The sink, up to what the packed data can make.
class SinkOutput : public UnpackedOutput {
 public:
  SinkOutput(EntrySink& sink, std::uint64_t most) : sink_(sink), left_(most) {}
  bool Put(const std::uint8_t* data, std::size_t size) override {
    if (size > left_) {
      beyond_ = true;
      return false;
    }
    left_ -= size;
    return sink_.Put(data, size);
  }
  bool beyond() const { return beyond_; }

 private:
  EntrySink& sink_;
  std::uint64_t left_;
  bool beyond_ = false;
};

}  // namespace

bool MemoryOutput::Put(const std::uint8_t* data, std::size_t size) {
  // Comparing with the room left cannot overflow, as filled_ never passes room_. With 100 bytes of
  // room and 90 filled, a piece of 20 is refused whole.
  if (size > room_ - filled_) {
    grown_ = true;
    return false;
  }
  std::memcpy(data_ + filled_, data, size);
  filled_ += size;
  return true;
}

const Method* MethodOf(std::uint16_t id) {
  for (const Method& method : kMethods) {
    if (method.id == id) return &method;
  }
  return nullptr;
}

std::size_t StreamCost(const Method& method) {
  // Returned before the sum, which would wrap SIZE_MAX round to a small cost. Deflate comes to 256
  // + 256 + 48 = 560 KiB.
  if (method.streamState == kStateOfTheData) return kStateOfTheData;
  return kReadPiece + kStreamPiece + method.streamState;
}

PackedFacts FactsOf(const EntrySpan& span, std::uint64_t size) {
  return {size, span.flags, span.dataSize};
}

std::size_t DecoderStateFor(const Method& method, std::uint64_t size) {
  if (method.streamState != kStateOfTheData) return method.streamState;
  // A dictionary or window is written as the data come out: no more of it is filled than the
  // entry's size. A PPMd model grows by a few contexts a byte, up to the memory its header
  // names (at most 256 MiB).
  constexpr std::uint64_t kPpmdGrowth = 16;
  constexpr std::uint64_t kPpmdLargest = std::uint64_t{256} << 20;
  std::uint64_t state = method.id == kPpmd ? std::min(kPpmdLargest, size * kPpmdGrowth)
                                           : std::min<std::uint64_t>(size, kDecoderMemoryLimit);
  return static_cast<std::size_t>(state);
}

Outcome DecodeInto(const Method& method, PackedInput& in, const PackedFacts& facts, EntrySink& sink,
                   std::string& why, Decoding* how) {
  const std::uint64_t size = facts.size;
  SinkOutput out(sink, MostMade(method, facts.packed));
  std::string reason;
  Decoding decoding = method.stream(in, out, facts, reason);
  if (how != nullptr) *how = decoding;
  if (out.beyond())
    return sink.Failed("its data grows past what its compressed data can make", why);
  switch (decoding) {
    case Decoding::Ended:
      if (sink.written() != size) return sink.Failed("its data is shorter than it says", why);
      return Outcome::Ok;
    case Decoding::Damaged:
      return sink.Failed(reason, why);
    case Decoding::CutShort:
      return sink.Failed("its compressed data is cut short", why);
    case Decoding::NoInput:
      return sink.Failed("its data is cut short", why);
    case Decoding::NoOutput:
      break;
  }
  return sink.Failed("", why);
}

Outcome ReadFromArchive(const Handle& archive, const EntrySpan& span, const Method& method,
                        std::uint64_t size, EntrySink& sink, std::string& why) {
  if (method.stored() && span.dataSize != size) {
    return sink.Failed("its stored data is not the size it says", why);
  }
  ArchiveInput in(archive, span);
  return DecodeInto(method, in, FactsOf(span, size), sink, why);
}

bool DecodeWhole(const Method& method, const Decoders& decoders, const std::uint8_t* in,
                 std::size_t inSize, std::uint8_t* out, const PackedFacts& facts,
                 std::string& why) {
  const std::size_t outSize = static_cast<std::size_t>(facts.size);
  if (method.whole != nullptr) return method.whole(decoders, in, inSize, out, outSize, why);
  MemoryInput input(in, inSize);
  MemoryOutput output(out, outSize);
  std::string reason;
  Decoding decoding = method.stream(input, output, facts, reason);
  if (output.grown()) {
    why = "its data grows past its size";
  } else if (decoding == Decoding::Damaged) {
    why = reason;
  } else if (decoding != Decoding::Ended) {
    why = "its compressed data is cut short";
  } else if (output.filled() != outSize) {
    why = "its data is shorter than it says";
  } else {
    return true;
  }
  return false;
}

}  // namespace unzlib
