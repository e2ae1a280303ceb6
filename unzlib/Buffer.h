// A buffer kept across entries and never cleared: an entry's bytes overwrite what the last
// one left. It is resized when an entry needs more, or much less, than it holds, from pages
// of the system's own, so that the memory it gives up is the process's no more; the pages it
// keeps stay faulted in (where the system can resize pages in place: Linux), so entries of
// varying sizes do not fault and clear a buffer's worth of pages each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "unzlib/Pages.h"

namespace unzlib {

class Buffer {
 public:
  static constexpr std::size_t kSlack = 1 << 20;
  Buffer() = default;
  ~Buffer() { Free(); }
  // A buffer moved from is empty.
  Buffer(Buffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
  Buffer& operator=(Buffer&& other) noexcept {
    if (this != &other) {
      Free();
      data_ = std::exchange(other.data_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // `headroom` more is made when the buffer is made anew, so that an entry of about the same
  // size finds room in it later. `shrink`: a buffer much larger than the entry gives pages
  // back; one kept at its largest faults no page twice. Throws std::bad_alloc when the system
  // has no room.
  std::uint8_t* Room(std::size_t size, std::size_t headroom = 0, bool shrink = true) {
    std::size_t wanted = Whole(size + headroom);
    if (size > capacity_ || (shrink && capacity_ - size > kSlack + (wanted - size))) {
      if (data_ != nullptr && wanted > 0) {
        if (std::uint8_t* resized = ResizePages(data_, capacity_, wanted)) {
          data_ = resized;
          capacity_ = wanted;
          return data_;
        }
      }
      Free();  // the old bytes go before the new ones come
      if (wanted > 0) {
        data_ = MapPages(wanted);
        if (data_ == nullptr) throw std::bad_alloc();
        capacity_ = wanted;
      }
    }
    return data_;
  }
  void Free() {
    if (data_ != nullptr) UnmapPages(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
  }
  std::size_t capacity() const { return capacity_; }

 private:
  // A buffer of megabytes is made of whole huge pages (2 MiB): the system then places it on
  // their bounds and faults it in huge pages, hundreds of faults fewer for each.
  static constexpr std::size_t kHugePage = 2 << 20;
  static std::size_t Whole(std::size_t size) {
    if (size < kHugePage || size > SIZE_MAX - kHugePage) return size;
    return (size + kHugePage - 1) & ~(kHugePage - 1);
  }

  std::uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace unzlib
