// Stored entries: their data are their bytes.
#include <algorithm>
#include <vector>

#include "unzlib/Methods.h"

namespace unzlib {

// Copies the data piece by piece, so memory use does not grow with the entry. Stored data are not
// transformed, so both sizes must agree before anything is read. An entry of size zero gives Ok
// without a read.
Outcome ReadStored(const Handle& archive, const EntrySpan& span, std::uint64_t size,
                   EntrySink& sink, std::string& why) {
  if (span.dataSize != size) return sink.Failed("its stored data is not the size it says", why);
  std::vector<std::uint8_t> in(kReadPiece);
  std::uint64_t left = span.dataSize;
  std::uint64_t at = span.dataStart;
  while (left > 0) {
    std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPiece));
    if (!ReadAt(archive, at, in.data(), piece)) return sink.Failed("its data is cut short", why);
    if (!sink.Put(in.data(), piece)) return sink.Failed("", why);
    at += piece;
    left -= piece;
  }
  return Outcome::Ok;
}

}  // namespace unzlib
