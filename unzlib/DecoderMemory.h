// The decoders' own memory (dictionaries, windows, tables) taken from the system page by page
// and given straight back when the entry ends: from the C library's heap it would stay in the
// arena of the worker that freed it, outside the run's budget.
#pragma once

#include <cstddef>

namespace unzlib {

// Null when the system has no room; suitably aligned for any object.
void* TakeDecoderMemory(std::size_t size);
void GiveDecoderMemory(void* block);

}  // namespace unzlib
