// An entry small enough to be read in one piece and inflated in one call: on the run's own
// thread or on a worker's, it touches nothing but the archive's handle and its buffers.
#pragma once

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "unzlib/Handle.h"
#include "unzlib/Layout.h"

namespace unzlib {

inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;

// A buffer kept across entries and never cleared: an entry's bytes overwrite what the last
// one left. It is made anew when an entry needs more, or much less, than it holds.
class Buffer {
 public:
  static constexpr std::size_t kSlack = 1 << 20;
  Buffer() = default;
  // A buffer moved from is empty.
  Buffer(Buffer&& other) noexcept
      : data_(std::move(other.data_)), capacity_(std::exchange(other.capacity_, 0)) {}
  Buffer& operator=(Buffer&& other) noexcept {
    data_ = std::move(other.data_);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }
  // `headroom` more is made when the buffer is made anew, so that an entry of about the same
  // size finds room in it later.
  std::uint8_t* Room(std::size_t size, std::size_t headroom = 0) {
    if (size > capacity_ || capacity_ - size > kSlack + headroom) {
      data_.reset();  // the old bytes go before the new ones come
      capacity_ = 0;
      data_.reset(new std::uint8_t[size + headroom]);
      capacity_ = size + headroom;
    }
    return data_.get();
  }
  void Free() {
    data_.reset();
    capacity_ = 0;
  }
  std::size_t capacity() const { return capacity_; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t capacity_ = 0;
};

// The entry's bytes, or why there are none.
struct Decoded {
  bool ok = false;
  std::string why;
  const std::uint8_t* data = nullptr;  // in one of the buffers given
  std::size_t size = 0;
  std::uint32_t crc = 0;
};

// What an entry of this method and these sizes holds in the two buffers while it is decoded.
std::size_t InMemoryCost(std::uint16_t method, std::uint64_t packedSize, std::uint64_t size);

// Reads the entry's data where the layout placed it, inflates a deflated one into `unpacked`
// (a stored one stays in `packed`) and takes its CRC. `size` is the declared one; buffers
// made anew get a sixteenth more when `spare` is set, so that entries of about the same size
// can take them in turn. Without `checksum` the CRC is left to whoever writes the bytes out
// (in pieces that are still in the cache).
Decoded DecodeInMemory(const Handle& archive, const EntrySpan& span, std::uint16_t method,
                       std::uint64_t size, libdeflate_decompressor* inflater, Buffer& packed,
                       Buffer& unpacked, bool spare, bool checksum);

}  // namespace unzlib
