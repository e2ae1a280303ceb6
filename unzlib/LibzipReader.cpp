#include "unzlib/LibzipReader.h"

#include <vector>

#include "unzlib/Methods.h"

namespace unzlib {

Outcome ReadThroughLibzip(zip_t* zip, ArchiveSource& source, zip_uint64_t index,
                          const EntrySpan& span, const char* password, EntrySink& sink,
                          std::string& why) {
  struct Confined {
    ArchiveSource& source;
    ~Confined() { source.Release(); }
  } confined{source};
  source.Confine(span.header, span.dataStart + span.dataSize);
  zip_file_t* file = zip_fopen_index_encrypted(zip, index, 0, password);
  if (file == nullptr && source.strayed()) {
    zip_error_clear(zip);
    why = "libzip would read it elsewhere than its directory entry says";
    return Outcome::Damaged;
  }
  if (file == nullptr) {
    int code = zip_error_code_zip(zip_get_error(zip));
    zip_error_clear(zip);
    if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD) return Outcome::WrongPassword;
    why = "it cannot be read";
    return Outcome::Damaged;
  }
  std::vector<std::uint8_t> out(kStreamPiece);
  Outcome outcome = Outcome::Ok;
  for (;;) {
    zip_int64_t got = zip_fread(file, out.data(), out.size());
    if (got == 0) break;
    if (got < 0) {
      int code = zip_error_code_zip(zip_file_get_error(file));
      // A password that passed the header check can still be wrong: its data makes no sense.
      if (password != nullptr) {
        outcome = Outcome::WrongPassword;
      } else if (code == ZIP_ER_CRC) {
        outcome = Outcome::CrcMismatch;
      } else {
        why = "its data is damaged";
        outcome = Outcome::Damaged;
      }
      break;
    }
    if (!sink.Put(out.data(), static_cast<std::size_t>(got))) {
      outcome = sink.Failed("", why);
      break;
    }
  }
  zip_fclose(file);
  // libzip checks the CRC, not the size: data that ends early is damaged as on every path.
  if (outcome == Outcome::Ok && !sink.whole()) {
    why = "its data is shorter than it says";
    outcome = Outcome::Damaged;
  }
  return outcome;
}

}  // namespace unzlib
