#include <sys/mman.h>

#include "unzlib/Pages.h"

namespace unzlib {

std::uint8_t* MapPages(std::size_t size) {
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(pages);
}

void UnmapPages(std::uint8_t* pages, std::size_t size) {
  ::munmap(pages, size);
}

}  // namespace unzlib
