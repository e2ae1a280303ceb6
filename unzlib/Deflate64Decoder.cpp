// Deflate64 entries (Windows Explorer writes them for large folders, 7-Zip offers them): read
// with 7-Zip's own decoder.
// clang-format off
#include "unzlib/SevenZipStreams.h"
#include "7zip/Compress/DeflateDecoder.h"
// clang-format on

#include "unzlib/Methods.h"

namespace unzlib {

Decoding Inflate64Stream(PackedInput& in, UnpackedOutput& out, const PackedFacts&,
                         std::string& why) {
  return CodeWithSevenZip(new NCompress::NDeflate::NDecoder::CCOMCoder64, in, out, nullptr,
                          "its Deflate64 data is damaged", why);
}

}  // namespace unzlib
