// Memory for large arrays that are filled once and then read, as a directory's records: taken
// from the system in huge pages where it has them (Linux's transparent ones), so that filling
// megabytes costs a few page faults, not one for every 4 KiB. Smaller blocks, and systems
// without such pages, take the heap's.
#pragma once

#include <cstddef>
#include <new>

namespace os {

// Throws std::bad_alloc when the system has no room.
void* AllocateLarge(std::size_t size);
// `size` as it was asked for.
void FreeLarge(void* block, std::size_t size) noexcept;

// An allocator of such memory for a standard container.
template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept { FreeLarge(block, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace os
