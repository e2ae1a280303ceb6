// BZip2 entries (7-Zip, WinZip and Python write them): a whole bzip2 stream each, read with
// 7-Zip's own decoder (a quarter faster than libbz2 here), without threads of its own: the
// library's workers take whole entries.
#define Z7_ST
// clang-format off
#include "unzlib/SevenZipStreams.h"
#include "7zip/Compress/BZip2Decoder.h"
// clang-format on

#include "unzlib/Methods.h"

namespace unzlib {

Decoding Bunzip2Stream(PackedInput& in, UnpackedOutput& out, const PackedFacts&, std::string& why) {
  auto* decoder = new NCompress::NBZip2::CDecoder;
  CMyComPtr<ICompressCoder> keep = decoder;
  // One stream, to its end; data after it is not the entry's.
  static_cast<ICompressSetFinishMode*>(decoder)->SetFinishMode(1);
  return CodeWithSevenZip(decoder, in, out, nullptr, "its BZip2 data is damaged", why);
}

}  // namespace unzlib
