// A method's decoder between where an entry's compressed bytes come from (the archive, a
// buffer, libzip's decryption) and where its bytes go (the entry's sink, a buffer): each
// method is written once, for every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace unzlib {

class PackedInput {
 public:
  virtual ~PackedInput() = default;
  // The next piece of the entry's compressed data; an empty one at its end. False when the
  // piece cannot be read.
  virtual bool Next(const std::uint8_t*& data, std::size_t& size) = 0;
};

class UnpackedOutput {
 public:
  virtual ~UnpackedOutput() = default;
  // False when no more bytes are wanted (past the declared size, a failed write, a stop).
  virtual bool Put(const std::uint8_t* data, std::size_t size) = 0;
};

// The reason a decoder gives when the memory it needs cannot be had: the entry is not damaged,
// and the run says so with a skip code of its own.
inline constexpr char kNoMemoryReason[] = "the memory to decompress it could not be had";

// The most a decoder's own state (an LZMA dictionary, a Zstandard window) may take for one
// entry: more than any writer's presets ask, far less than a crafted header may.
inline constexpr std::uint64_t kDecoderMemoryLimit = std::uint64_t{128} << 20;
// The reason for an entry whose header asks more: refused by name, not as damaged, with the
// skip code of memory; `bytes` 0 when the decoder does not tell how much.
inline std::string NeedsMemoryReason(std::uint64_t bytes) {
  std::string amount;
  if (bytes >= (std::uint64_t{1} << 30)) {
    amount = std::to_string((bytes + (std::uint64_t{1} << 30) - 1) >> 30) + " GiB";
  } else if (bytes > 0) {
    amount = std::to_string((bytes + (std::uint64_t{1} << 20) - 1) >> 20) + " MiB";
  } else {
    amount = "more than " + std::to_string(kDecoderMemoryLimit >> 20) + " MiB";
  }
  return "it needs " + amount + " of memory to unpack, more than the installer gives one file";
}
inline bool IsMemoryReason(const std::string& why) {
  return why == kNoMemoryReason ||
         (why.rfind("it needs ", 0) == 0 && why.find(" of memory to unpack") != std::string::npos);
}

// How decoding an entry ended.
enum class Decoding {
  Ended,     // the method's stream ended where its format says
  Damaged,   // the data makes no sense, or its decoder got no memory (why set)
  CutShort,  // the data ended before the stream did
  NoInput,   // the input could not be read
  NoOutput,  // the output wanted no more
};

// What a decoder knows of the entry besides its data.
struct PackedFacts {
  std::uint64_t size = 0;    // the declared uncompressed size
  std::uint16_t flags = 0;   // the general purpose flags (Implode's dictionary and trees)
  std::uint64_t packed = 0;  // the compressed size, which bounds what its data can make
};

using StreamDecoder = Decoding (*)(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                                   std::string& why);

// A buffer that is the entry's whole compressed data.
class MemoryInput : public PackedInput {
 public:
  MemoryInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Next(const std::uint8_t*& data, std::size_t& size) override {
    data = data_;
    size = size_;
    size_ = 0;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// A buffer of the declared size, to be filled exactly.
class MemoryOutput : public UnpackedOutput {
 public:
  MemoryOutput(std::uint8_t* data, std::size_t room) : data_(data), room_(room) {}
  bool Put(const std::uint8_t* data, std::size_t size) override;
  bool grown() const { return grown_; }
  std::size_t filled() const { return filled_; }

 private:
  std::uint8_t* data_;
  std::size_t room_;
  std::size_t filled_ = 0;
  bool grown_ = false;
};

}  // namespace unzlib
