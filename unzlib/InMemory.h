// An entry small enough to be read in one piece and decoded in one call: on the run's own
// thread or on a worker's, it touches nothing but the archive's handle and its buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "unzlib/Buffer.h"
#include "unzlib/Handle.h"
#include "unzlib/Layout.h"
#include "unzlib/Methods.h"

namespace unzlib {

// The entry's bytes, or why there are none.
struct Decoded {
  bool ok = false;
  std::string why;
  const std::uint8_t* data = nullptr;  // in one of the buffers given
  bool inPacked = false;               // in the packed one: stored, or stored blocks joined
  std::size_t size = 0;
  std::uint32_t crc = 0;
};

// What an entry of this method and these sizes holds while it is decoded: the two buffers, and
// what its decoder fills besides.
std::size_t InMemoryCost(const Method& method, std::uint64_t packedSize, std::uint64_t size);

struct DecodeOptions {
  // Buffers made anew get a sixteenth more, so that entries of about the same size can take
  // them in turn.
  bool spare = false;
  // The CRC is taken here; without, it is left to whoever writes the bytes out (in pieces that
  // are still in the cache).
  bool checksum = false;
  // The buffers stay at their largest (the run's own, which the bound holds): entries of
  // varying sizes fault no page twice.
  bool keep = false;
};

// Reads the entry's data where the layout placed it, decodes it into `unpacked` (a stored
// one stays in `packed`) and takes its CRC as the options say. `size` is the declared one.
Decoded DecodeInMemory(const Handle& archive, const EntrySpan& span, const Method& method,
                       std::uint64_t size, const Decoders& decoders, Buffer& packed,
                       Buffer& unpacked, DecodeOptions options);

}  // namespace unzlib
