// Deflate that kept an entry's bytes in stored blocks only, as encoders do with noise: the
// bytes are the blocks' own, and joining them in place needs no second buffer and no decoder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unzlib {

// Whether the raw deflate data of `packedSize` bytes is stored blocks alone, the last one
// final and ending the data, whose bytes come to `size`; when so, those bytes are moved to
// the front of `data`, joined. Otherwise `data` is left as it was, for the decoder.
bool JoinStoredBlocks(std::uint8_t* data, std::size_t packedSize, std::size_t size);

}  // namespace unzlib
