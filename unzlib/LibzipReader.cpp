#include "unzlib/LibzipReader.h"

#include <zlib.h>

#include <vector>

#include "unzlib/Methods.h"

namespace unzlib {
namespace {

// A raw deflate stream fed in pieces, its output into the sink.
class Inflater {
 public:
  Inflater() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // False when the stream is damaged (why set) or the sink stopped it.
  bool Feed(const std::uint8_t* data, std::size_t size, EntrySink& sink, Outcome& outcome,
            std::string& why) {
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    while (ok_ && stream_.avail_in > 0 && !ended_) {
      stream_.next_out = out_.data();
      stream_.avail_out = static_cast<uInt>(out_.size());
      int status = inflate(&stream_, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) {
        outcome = sink.Failed("its compressed data is damaged", why);
        return false;
      }
      ended_ = status == Z_STREAM_END;
      std::size_t produced = out_.size() - stream_.avail_out;
      if (produced > 0 && !sink.Put(out_.data(), produced)) {
        outcome = sink.Failed("", why);
        return false;
      }
    }
    return ok_;
  }
  bool ended() const { return ended_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
  bool ended_ = false;
  std::vector<std::uint8_t> out_ = std::vector<std::uint8_t>(kStreamPiece);
};

}  // namespace

Outcome ReadThroughLibzip(zip_t* zip, ArchiveSource& source, zip_uint64_t index,
                          const EntrySpan& span, const char* password, bool rawDeflate,
                          EntrySink& sink, std::string& why) {
  struct Confined {
    ArchiveSource& source;
    ~Confined() { source.Release(); }
  } confined{source};
  source.Confine(span.header, span.dataStart + span.dataSize);
  zip_file_t* file =
      zip_fopen_index_encrypted(zip, index, rawDeflate ? ZIP_FL_COMPRESSED : 0, password);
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
  Inflater inflater;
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
    if (rawDeflate) {
      if (!inflater.Feed(out.data(), static_cast<std::size_t>(got), sink, outcome, why)) break;
    } else if (!sink.Put(out.data(), static_cast<std::size_t>(got))) {
      outcome = sink.Failed("", why);
      break;
    }
  }
  zip_fclose(file);
  if (outcome == Outcome::Ok && rawDeflate && !inflater.ended()) {
    why = "its compressed data is cut short";
    outcome = Outcome::Damaged;
  }
  // libzip checks the CRC, not the size: data that ends early is damaged as on every path.
  if (outcome == Outcome::Ok && !sink.whole()) {
    why = "its data is shorter than it says";
    outcome = Outcome::Damaged;
  }
  return outcome;
}

}  // namespace unzlib
