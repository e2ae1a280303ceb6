// 7-Zip's decoders (Deflate64, PPMd, Implode, Shrink, from Debian's 7zip source package) pull
// their input and push their output through 7-Zip's stream interfaces, which this file speaks
// for them over the library's own input and output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// clang-format off
#include "Common/Common.h"
#include "Common/MyCom.h"
#include "7zip/ICoder.h"
// clang-format on

#include "unzlib/Decoding.h"

namespace unzlib {

Z7_CLASS_IMP_NOQIB_1(PackedStream, ISequentialInStream)
public:
explicit PackedStream(PackedInput& in) : in_(in) {}
// The first bytes of the data, read ahead for a decoder's header; null when fewer are there
// in the first piece.
const std::uint8_t* Front(std::size_t count);
bool failed = false;
bool ended = false;

private:
bool Fill();
PackedInput& in_;
const std::uint8_t* data_ = nullptr;
std::size_t size_ = 0;
};

Z7_CLASS_IMP_NOQIB_1(UnpackedStream, ISequentialOutStream)
public:
explicit UnpackedStream(UnpackedOutput& out) : out_(out) {}
bool refused = false;

private:
UnpackedOutput& out_;
}
;

// Runs 7-Zip's decoder from `in` into `out`, with the declared size when the method needs one,
// and says how it ended; `damaged` is the reason for data that makes no sense.
Decoding CodeWithSevenZip(ICompressCoder* decoder, PackedInput& in, UnpackedOutput& out,
                          const std::uint64_t* declared, const char* damaged, std::string& why);

}  // namespace unzlib
