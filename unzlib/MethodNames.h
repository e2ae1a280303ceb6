// What an author reads when an entry's method cannot be unpacked: the method by its name, and
// what to pack with instead.
#pragma once

#include <cstdint>
#include <string>

namespace unzlib {

// "PPMd", "LZMA", ... by the zip format's numbers; "method N" for one without a name.
std::string CompressionMethodName(std::uint16_t method);

// Why an entry is not extracted when neither the library nor libzip reads its method, or its
// encryption: "compressed with PPMd, which this installer cannot unpack: pack the repaint with
// Deflate". `strong`: the entry is flagged for PKWARE's strong encryption (bit 6), which only
// PKWARE's own tools read.
std::string UnsupportedReason(std::uint16_t method, bool methodSupported, std::uint16_t encryption,
                              bool strong = false);

}  // namespace unzlib
