/*
 * Looks a method number up in a constant table, front to back, and words the reason for refusing
 * an entry, using that name when the method is the cause.
 */
#include "unzlib/MethodNames.h"

namespace unzlib {
namespace {

struct Named {
  std::uint16_t method;
  const char* name;
};

// The zip format's method numbers (APPNOTE 4.4.5).
constexpr Named kNames[] = {
    {0, "Store"},
    {1, "Shrink"},
    {2, "Reduce"},
    {3, "Reduce"},
    {4, "Reduce"},
    {5, "Reduce"},
    {6, "Implode"},
    {8, "Deflate"},
    {9, "Deflate64"},
    {10, "PKWARE DCL Implode"},
    {12, "BZip2"},
    {14, "LZMA"},
    {16, "IBM z/OS CMPSC"},
    {18, "IBM TERSE"},
    {19, "IBM LZ77"},
    {93, "Zstandard"},
    {94, "MP3"},
    {95, "xz"},
    {96, "JPEG"},
    {97, "WavPack"},
    {98, "PPMd"},
    {99, "WinZip AES"},
};

}  // namespace

std::string CompressionMethodName(std::uint16_t method) {
  for (const Named& named : kNames) {
    // Names are not unique: 2, 3, 4 and 5 all come back as "Reduce", so the number cannot be
    // recovered from the text.
    if (named.method == method) return named.name;
  }
  return "method " + std::to_string(method);
}

std::string UnsupportedReason(std::uint16_t method, bool methodSupported, std::uint16_t encryption,
                              bool strong) {
  // Tested first, so a strongly encrypted entry gets this reason even if its method is unsupported
  // too.
  if (strong) {
    return "encrypted with PKWARE's strong encryption, which only PKWARE's own programs read: "
           "encrypt the repaint with AES (7-Zip and WinZip offer AES-256) or ZipCrypto";
  }
  if (!methodSupported) {
    return "compressed with " + CompressionMethodName(method) +
           ", which this installer cannot unpack: pack the repaint with Deflate";
  }
  // Reached by elimination, without checking `encryption`: call this just for an entry already
  // refused.
  return "encrypted in a way this installer cannot read (encryption " + std::to_string(encryption) +
         "): encrypt the repaint with ZipCrypto or AES";
}

}  // namespace unzlib
