// Stored entries: their data are their bytes.
#include "unzlib/Methods.h"

namespace unzlib {

Decoding CopyStored(PackedInput& in, UnpackedOutput& out, const PackedFacts&, std::string&) {
  for (;;) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (!in.Next(data, size)) return Decoding::NoInput;
    if (size == 0) return Decoding::Ended;
    if (!out.Put(data, size)) return Decoding::NoOutput;
  }
}

}  // namespace unzlib
