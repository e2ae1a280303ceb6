#include <sys/mman.h>

#include "unzlib/Pages.h"

namespace unzlib {
namespace {

constexpr std::size_t kHugePage = 2 << 20;

}  // namespace

std::uint8_t* MapPages(std::size_t size) {
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  // A buffer of megabytes faults its pages in a few large ones where the system has them.
  if (size >= kHugePage) ::madvise(pages, size, MADV_HUGEPAGE);
  return static_cast<std::uint8_t*>(pages);
}

void UnmapPages(std::uint8_t* pages, std::size_t size) {
  ::munmap(pages, size);
}

bool PagesResize() {
  return true;
}

std::uint8_t* ResizePages(std::uint8_t* pages, std::size_t size, std::size_t newSize) {
  void* moved = ::mremap(pages, size, newSize, MREMAP_MAYMOVE);
  return moved == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(moved);
}

}  // namespace unzlib
