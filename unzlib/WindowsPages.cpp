#include "os/Windows.h"

#include "unzlib/Pages.h"

namespace unzlib {

std::uint8_t* MapPages(std::size_t size, bool) {
  return static_cast<std::uint8_t*>(
      ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void UnmapPages(std::uint8_t* pages, std::size_t /*size*/) {
  ::VirtualFree(pages, 0, MEM_RELEASE);
}

bool PagesResize() {
  return false;
}

// Windows has no call that moves pages to a larger reservation: the buffer is made anew.
std::uint8_t* ResizePages(std::uint8_t*, std::size_t, std::size_t) {
  return nullptr;
}

}  // namespace unzlib
