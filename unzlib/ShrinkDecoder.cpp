// Shrink entries (PKZIP 0.9 and 1.x, LZW of up to 13-bit codes): read with 7-Zip's own
// decoder.
// clang-format off
#include "unzlib/SevenZipStreams.h"
#include "7zip/Compress/ShrinkDecoder.h"
// clang-format on

#include "unzlib/Methods.h"

namespace unzlib {

Decoding UnshrinkStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                        std::string& why) {
  auto* decoder = new NCompress::NShrink::CDecoder;
  CMyComPtr<ICompressCoder> keep = decoder;
  static_cast<ICompressSetFinishMode*>(decoder)->SetFinishMode(1);
  return CodeWithSevenZip(decoder, in, out, &facts.size, "its Shrink data is damaged", why);
}

}  // namespace unzlib
