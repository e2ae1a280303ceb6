// Implode entries (PKZIP 1.x): read with 7-Zip's own decoder. The entry's flags tell its
// dictionary (4 or 8 KiB) and whether its literals have a tree of their own; the data has no
// end of its own, so the declared size ends it.
// clang-format off
#include "unzlib/SevenZipStreams.h"
#include "7zip/Compress/ImplodeDecoder.h"
// clang-format on

#include "unzlib/Methods.h"

namespace unzlib {

Decoding ExplodeStream(PackedInput& in, UnpackedOutput& out, const PackedFacts& facts,
                       std::string& why) {
  auto* decoder = new NCompress::NImplode::NDecoder::CCoder;
  CMyComPtr<ICompressCoder> keep = decoder;
  const Byte flags = static_cast<Byte>(facts.flags);
  static_cast<ICompressSetDecoderProperties2*>(decoder)->SetDecoderProperties2(&flags, 1);
  static_cast<ICompressSetFinishMode*>(decoder)->SetFinishMode(1);
  return CodeWithSevenZip(decoder, in, out, &facts.size, "its Implode data is damaged", why);
}

}  // namespace unzlib
