#include "os/LargeBlocks.h"

namespace os {

// Large pages on Windows need a privilege that installers are not given: the heap's.
void* AllocateLarge(std::size_t size) {
  return ::operator new(size);
}

void FreeLarge(void* block, std::size_t) noexcept {
  ::operator delete(block);
}

}  // namespace os
