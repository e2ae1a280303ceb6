#include <sys/mman.h>

#include <cstdint>

#include "os/LargeBlocks.h"

namespace os {
namespace {

constexpr std::size_t kHugePage = 2 << 20;

// Whole huge pages for a block of this size.
std::size_t Mapped(std::size_t size) {
  return (size + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* AllocateLarge(std::size_t size) {
  if (size < kHugePage) return ::operator new(size);
  // A huge page must start on its own boundary: one more is asked for and the ends trimmed.
  std::size_t mapped = Mapped(size);
  void* area = ::mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<std::uintptr_t>(area);
  std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(area, aligned - start);
  std::size_t after = start + kHugePage - aligned;
  if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + mapped), after);
  ::madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size < kHugePage) {
    ::operator delete(block);
    return;
  }
  ::munmap(block, Mapped(size));
}

}  // namespace os
