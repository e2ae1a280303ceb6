#include "unzlib/LibzipReader.h"

#include <vector>

namespace unzlib {
namespace {

// An entry's data as libzip gives it, in pieces; what stopped it, if anything did.
class LibzipInput : public PackedInput {
 public:
  explicit LibzipInput(zip_file_t* file) : file_(file), piece_(kReadPiece) {}
  bool Next(const std::uint8_t*& data, std::size_t& size) override {
    zip_int64_t got = zip_fread(file_, piece_.data(), piece_.size());
    if (got < 0) {
      error_ = zip_error_code_zip(zip_file_get_error(file_));
      return false;
    }
    data = piece_.data();
    size = static_cast<std::size_t>(got);
    return true;
  }
  // libzip's code when a piece could not be read; 0 when none failed.
  int error() const { return error_; }
  // Reads what the decoder left of the data to its end, where libzip checks WinZip AES's
  // authentication code: a decoder stops at the end of its own stream, and a code that does
  // not match would go unseen. False when the rest could not be read or the code failed.
  bool ReadToTheEnd() {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    do {
      if (!Next(data, size)) return false;
    } while (size > 0);
    return true;
  }

 private:
  zip_file_t* file_;
  std::vector<std::uint8_t> piece_;
  int error_ = ZIP_ER_OK;
};

}  // namespace

Outcome ReadThroughLibzip(zip_t* zip, ArchiveSource& source, zip_uint64_t index,
                          const EntrySpan& span, const char* password, const Method* method,
                          EntrySink& sink, std::string& why) {
  struct Confined {
    ArchiveSource& source;
    ~Confined() { source.Release(); }
  } confined{source};
  source.Confine(span.header, span.dataStart + span.dataSize);
  zip_file_t* file =
      zip_fopen_index_encrypted(zip, index, method != nullptr ? ZIP_FL_COMPRESSED : 0, password);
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
  struct Close {
    zip_file_t* f;
    ~Close() { zip_fclose(f); }
  } close{file};
  LibzipInput in(file);
  // Without a method of its own, libzip's bytes are the entry's.
  const Method& decoder = method != nullptr ? *method : *MethodOf(kStored);
  Decoding how = Decoding::Ended;
  Outcome outcome = DecodeInto(decoder, in, FactsOf(span, sink.declared()), sink, why, &how);
  // The password passed its check value: data that fails the code was changed.
  if (outcome == Outcome::Ok && !in.ReadToTheEnd()) {
    why = "its data fails its authentication code";
    return Outcome::Damaged;
  }
  if (outcome == Outcome::Ok || outcome == Outcome::NotWritten || outcome == Outcome::Stopped) {
    return outcome;
  }
  // A password that passed the header check can still be wrong: its data makes no sense, or
  // its authentication code does not match.
  bool senseless =
      how == Decoding::Damaged || how == Decoding::CutShort || how == Decoding::NoInput;
  if (password != nullptr && senseless) return Outcome::WrongPassword;
  if (in.error() == ZIP_ER_CRC) return Outcome::CrcMismatch;
  if (in.error() != ZIP_ER_OK) why = "its data is damaged";
  return outcome;
}

}  // namespace unzlib
