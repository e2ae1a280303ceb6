#include <sys/mman.h>

#include <cstdint>

#include "unzlib/Pages.h"

namespace unzlib {
namespace {

constexpr std::size_t kHugePage = 2 << 20;

// Room of that size that begins on a huge page's bound, reserved and not yet usable: the
// system faults a buffer in huge pages only where they fit whole.
void* AlignedRoom(std::size_t size) {
  void* area = ::mmap(nullptr, size + kHugePage, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(area);
  std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > start) ::munmap(area, aligned - start);
  std::uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

std::uint8_t* MapPages(std::size_t size, bool huge) {
  // A buffer of megabytes faults its pages in a few large ones where the system has them.
  if (huge && size >= kHugePage) {
    void* room = AlignedRoom(size);
    if (room == nullptr) return nullptr;
    void* pages =
        ::mmap(room, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (pages == MAP_FAILED) {
      ::munmap(room, size);
      return nullptr;
    }
    ::madvise(pages, size, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(pages);
  }
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  return static_cast<std::uint8_t*>(pages);
}

void UnmapPages(std::uint8_t* pages, std::size_t size) {
  ::munmap(pages, size);
}

bool PagesResize() {
  return true;
}

std::uint8_t* ResizePages(std::uint8_t* pages, std::size_t size, std::size_t newSize) {
  // Smaller, or in place: the pages stay where they are.
  void* moved = ::mremap(pages, size, newSize, 0);
  if (moved != MAP_FAILED) return static_cast<std::uint8_t*>(moved);
  // Larger and moved: onto a huge page's bound, so that the pages it keeps and the ones it
  // gains are huge ones still.
  if (newSize >= kHugePage) {
    void* room = AlignedRoom(newSize);
    if (room == nullptr) return nullptr;
    moved = ::mremap(pages, size, newSize, MREMAP_MAYMOVE | MREMAP_FIXED, room);
    if (moved == MAP_FAILED) {
      ::munmap(room, newSize);
      return nullptr;
    }
    ::madvise(moved, newSize, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(moved);
  }
  moved = ::mremap(pages, size, newSize, MREMAP_MAYMOVE);
  return moved == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(moved);
}

}  // namespace unzlib
