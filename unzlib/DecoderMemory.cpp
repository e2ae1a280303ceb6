#include "unzlib/DecoderMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "unzlib/Pages.h"

namespace unzlib {
namespace {

// In front of each block: its size with this header and whether it is pages of its own.
struct alignas(std::max_align_t) Header {
  std::size_t size;
  bool pages;
};

// Smaller blocks (the decoders' little structures) are the heap's.
constexpr std::size_t kPagesFrom = 64 * 1024;

}  // namespace

void* TakeDecoderMemory(std::size_t size) {
  if (size > SIZE_MAX - sizeof(Header)) return nullptr;
  std::size_t whole = size + sizeof(Header);
  bool pages = whole >= kPagesFrom;
  void* block = pages ? static_cast<void*>(MapPages(whole, false)) : std::malloc(whole);
  if (block == nullptr) return nullptr;
  auto* header = new (block) Header{whole, pages};
  return header + 1;
}

void GiveDecoderMemory(void* block) {
  if (block == nullptr) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (header->pages) {
    UnmapPages(reinterpret_cast<std::uint8_t*>(header), header->size);
  } else {
    std::free(header);
  }
}

}  // namespace unzlib
