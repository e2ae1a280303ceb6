// PPMd entries (version I, revision 1: what 7-Zip and WinZip write for text-like data): read
// with 7-Zip's own decoder. Its model takes the memory its two-byte header names, at most the
// format's 256 MiB (7-Zip's Ultra level for files over 8 MB); only pages it fills are used.
// clang-format off
#include "unzlib/SevenZipStreams.h"
#include "7zip/Compress/PpmdZip.h"
// clang-format on

#include "unzlib/Methods.h"

namespace unzlib {

Decoding UnppmdStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                      std::string& why) {
  auto* decoder = new NCompress::NPpmdZip::CDecoder(true);
  CMyComPtr<ICompressCoder> keep = decoder;
  return CodeWithSevenZip(decoder, in, out, &facts.size, "its PPMd data is damaged", why);
}

}  // namespace unzlib
