/*
 * Picks a decoder from a constant table by method number and runs it between an input and an
 * output it knows only as interfaces. ReadFromArchive streams an entry from the file in pieces
 * into a sink, while DecodeWhole works from memory to memory and takes the one-call decoder where
 * the table has one. Both turn the decoder's ending into a reason and hold the result to the
 * declared size.
 */
#include "unzlib/Methods.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace unzlib {
namespace {

constexpr std::size_t kKiB = 1024;
// zlib's state and window; 7-Zip's decoder with its 64 KiB window and bit buffers; libbz2's
// tables for blocks of 900 kB.
constexpr Method kMethods[] = {
    {kStored, CopyStored, nullptr, 0},
    {kDeflated, InflateStream, InflateWhole, 48 * kKiB},
    {kDeflate64, Inflate64Stream, nullptr, 1024 * kKiB},
    {kBzip2, Bunzip2Stream, nullptr, 4096 * kKiB},
    {kLzma, UnlzmaStream, nullptr, kStateOfTheData},
    {kZstandard, UnzstdStream, nullptr, kStateOfTheData},
    {kXz, UnxzStream, nullptr, kStateOfTheData},
};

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

class SinkOutput : public UnpackedOutput {
 public:
  explicit SinkOutput(EntrySink& sink) : sink_(sink) {}
  bool Put(const std::uint8_t* data, std::size_t size) override { return sink_.Put(data, size); }

 private:
  EntrySink& sink_;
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

Outcome DecodeInto(const Method& method, PackedInput& in, std::uint64_t size, EntrySink& sink,
                   std::string& why, Decoding* how) {
  SinkOutput out(sink);
  std::string reason;
  Decoding decoding = method.stream(in, out, {size}, reason);
  // Told before the mapping, so that ReadThroughLibzip can take senseless data for a wrong
  // password.
  if (how != nullptr) *how = decoding;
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
  // Stored bytes are copied as they are, so differing sizes are refused before anything is read.
  if (method.stored() && span.dataSize != size) {
    return sink.Failed("its stored data is not the size it says", why);
  }
  ArchiveInput in(archive, span);
  return DecodeInto(method, in, size, sink, why);
}

bool DecodeWhole(const Method& method, const Decoders& decoders, const std::uint8_t* in,
                 std::size_t inSize, std::uint8_t* out, std::size_t outSize, std::string& why) {
  if (method.whole != nullptr) return method.whole(decoders, in, inSize, out, outSize, why);
  MemoryInput input(in, inSize);
  MemoryOutput output(out, outSize);
  std::string reason;
  Decoding decoding = method.stream(input, output, {outSize}, reason);
  // Asked first: a refused Put also stops the decoder short of Ended, and would otherwise be
  // reported as data cut short.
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
