#include "unzlib/AesReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "unzlib/AesCrypto.h"
#include "unzlib/StoredBlocks.h"

namespace unzlib {
namespace {

constexpr std::size_t kVerifierSize = 2;
constexpr std::size_t kCodeSize = 10;
constexpr std::size_t kBlock = 16;

// Decrypts `size` bytes in place, their blocks counted on from `counter`: the key stream of
// the blocks made by AES of their counters (little-endian in the first 8 of 16 bytes) in one
// call, then laid over the data a word at a time. All but the last piece are of whole blocks.
bool Decrypt(std::uint8_t* data, std::size_t size, std::uint64_t& counter, AesBlocks& aes,
             std::vector<std::uint8_t>& stream) {
  std::size_t blocks = (size + kBlock - 1) / kBlock;
  if (stream.size() < blocks * kBlock) stream.resize(blocks * kBlock);
  for (std::size_t b = 0; b < blocks; ++b) {
    std::uint8_t* block = &stream[b * kBlock];
    std::uint64_t count = ++counter;
    for (std::size_t i = 0; i < 8; ++i) block[i] = static_cast<std::uint8_t>(count >> (8 * i));
    std::memset(block + 8, 0, 8);
  }
  if (!aes.Encrypt(stream.data(), blocks)) return false;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::uint64_t key;
    std::memcpy(&word, data + i, 8);
    std::memcpy(&key, &stream[i], 8);
    word ^= key;
    std::memcpy(data + i, &word, 8);
  }
  for (; i < size; ++i) data[i] ^= stream[i];
  return true;
}

// The encrypted data in pieces: each piece's code taken, then the piece decrypted in place.
class DecryptingInput : public PackedInput {
 public:
  DecryptingInput(const Handle& archive, std::uint64_t at, std::uint64_t size, AesBlocks& aes,
                  HmacSha1& hmac)
      : archive_(archive),
        at_(at),
        left_(size),
        aes_(aes),
        hmac_(hmac),
        piece_(kReadPiece),
        stream_(kReadPiece) {}

  bool Next(const std::uint8_t*& data, std::size_t& size) override {
    size = static_cast<std::size_t>(std::min<std::uint64_t>(left_, piece_.size()));
    data = piece_.data();
    if (size == 0) return true;
    if (!ReadAt(archive_, at_, piece_.data(), size) || !hmac_.Update(piece_.data(), size)) {
      return false;
    }
    at_ += size;
    left_ -= size;
    return Decrypt(piece_.data(), size, counter_, aes_, stream_);
  }
  // What the decoder left unread, for the code: it covers the whole encrypted data.
  bool ReadToTheEnd() {
    while (left_ > 0) {
      std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left_, piece_.size()));
      if (!ReadAt(archive_, at_, piece_.data(), size) || !hmac_.Update(piece_.data(), size)) {
        return false;
      }
      at_ += size;
      left_ -= size;
    }
    return true;
  }

 private:
  const Handle& archive_;
  std::uint64_t at_;
  std::uint64_t left_;
  AesBlocks& aes_;
  HmacSha1& hmac_;
  std::vector<std::uint8_t> piece_;
  std::vector<std::uint8_t> stream_;
  std::uint64_t counter_ = 0;
};

// The entry's salt and check value read and its keys made: false with `wrong` set when the
// password's check value does not match, or with the reason when nothing can be made.
struct AesKeys {
  std::size_t keySize = 0;
  std::size_t saltSize = 0;
  std::uint64_t start = 0;      // the encrypted data
  std::uint64_t encrypted = 0;  // its size
  std::unique_ptr<AesBlocks> aes;
  std::unique_ptr<HmacSha1> hmac;
};

bool OpenAes(const Handle& archive, const EntrySpan& span, const std::string& password,
             AesKeys& keys, bool& wrong, std::string& why) {
  wrong = false;
  if (span.aesStrength < 1 || span.aesStrength > 3) {
    why = "its AES strength is none WinZip knows";
    return false;
  }
  keys.keySize = 8 * (span.aesStrength + 1u);
  keys.saltSize = keys.keySize / 2;
  if (span.dataSize < keys.saltSize + kVerifierSize + kCodeSize) {
    why = "its encrypted data is cut short";
    return false;
  }
  std::uint8_t head[16 + kVerifierSize];
  if (!ReadAt(archive, span.dataStart, head, keys.saltSize + kVerifierSize)) {
    why = "its data is cut short";
    return false;
  }
  std::uint8_t made[2 * 32 + kVerifierSize];
  if (!DeriveAesKeys(password, head, keys.saltSize, made, 2 * keys.keySize + kVerifierSize)) {
    why = kNoMemoryReason;
    return false;
  }
  if (std::memcmp(made + 2 * keys.keySize, head + keys.saltSize, kVerifierSize) != 0) {
    wrong = true;
    return false;
  }
  keys.aes = AesBlocks::Make(made, keys.keySize);
  keys.hmac = HmacSha1::Make(made + keys.keySize, keys.keySize);
  if (!keys.aes || !keys.hmac) {
    why = kNoMemoryReason;
    return false;
  }
  keys.start = span.dataStart + keys.saltSize + kVerifierSize;
  keys.encrypted = span.dataSize - keys.saltSize - kVerifierSize - kCodeSize;
  return true;
}

}  // namespace

Outcome ReadAesEntry(const Handle& archive, const EntrySpan& span, const Method& method,
                     std::uint64_t size, const std::string& password, EntrySink& sink,
                     std::string& why) {
  AesKeys keys;
  bool wrong = false;
  std::string reason;
  if (!OpenAes(archive, span, password, keys, wrong, reason)) {
    return wrong ? Outcome::WrongPassword : sink.Failed(reason, why);
  }
  const std::uint64_t start = keys.start;
  const std::uint64_t encrypted = keys.encrypted;
  HmacSha1* hmac = keys.hmac.get();
  DecryptingInput in(archive, start, encrypted, *keys.aes, *hmac);
  if (method.stored() && encrypted != size) {
    return sink.Failed("its stored data is not the size it says", why);
  }
  PackedFacts facts{size, span.flags, encrypted};
  Decoding how = Decoding::Ended;
  Outcome outcome = DecodeInto(method, in, facts, sink, why, &how);
  if (outcome == Outcome::NotWritten || outcome == Outcome::Stopped) return outcome;
  std::uint8_t code[20];
  std::uint8_t stored[kCodeSize];
  bool read = in.ReadToTheEnd() && hmac->Final(code) &&
              ReadAt(archive, start + encrypted, stored, kCodeSize);
  if (read && std::memcmp(code, stored, kCodeSize) == 0) return outcome;
  // A wrong password can pass the two bytes of its check value (one in 65,536): its data then
  // makes no sense. Data that decodes but fails the code was changed.
  if (outcome != Outcome::Ok && (how == Decoding::Damaged || how == Decoding::CutShort)) {
    return Outcome::WrongPassword;
  }
  why.clear();
  return sink.Failed("its data fails its authentication code", why);
}

Decoded DecodeAesInMemory(const Handle& archive, const EntrySpan& span, const Method& method,
                          std::uint64_t size, const std::string& password, const Decoders& decoders,
                          Buffer& packed, Buffer& unpacked, bool& wrongPassword) {
  Decoded decoded;
  AesKeys keys;
  if (!OpenAes(archive, span, password, keys, wrongPassword, decoded.why)) return decoded;
  const std::size_t encrypted = static_cast<std::size_t>(keys.encrypted);
  std::uint8_t* in = packed.Room(encrypted + kCodeSize);
  if (!ReadAt(archive, keys.start, in, encrypted + kCodeSize)) {
    decoded.why = "its data is cut short";
    return decoded;
  }
  // The code first, over the whole encrypted data: nothing is decrypted that was changed.
  std::uint8_t code[20];
  bool authentic = keys.hmac->Update(in, encrypted) && keys.hmac->Final(code) &&
                   std::memcmp(code, in + encrypted, kCodeSize) == 0;
  std::uint64_t counter = 0;
  std::vector<std::uint8_t> stream;
  for (std::size_t at = 0; at < encrypted; at += kReadPiece) {
    if (!Decrypt(in + at, std::min(kReadPiece, encrypted - at), counter, *keys.aes, stream)) {
      decoded.why = kNoMemoryReason;
      return decoded;
    }
  }
  decoded.data = in;
  decoded.inPacked = true;
  if (method.stored()) {
    if (encrypted != size) decoded.why = "its stored data is not the size it says";
  } else if (method.id == kDeflated &&
             JoinStoredBlocks(in, encrypted, static_cast<std::size_t>(size))) {
    // Noise kept in stored blocks, joined where it was decrypted.
  } else {
    std::uint8_t* out = unpacked.Room(static_cast<std::size_t>(size));
    if (DecodeWhole(method, decoders, in, encrypted, out, {size, span.flags, encrypted},
                    decoded.why)) {
      decoded.data = out;
      decoded.inPacked = false;
    } else if (!authentic) {
      // A wrong password past its check value: its data makes no sense.
      wrongPassword = true;
      return decoded;
    } else {
      return decoded;
    }
  }
  if (!authentic) {
    decoded.why = "its data fails its authentication code";
    return decoded;
  }
  if (!decoded.why.empty()) return decoded;
  decoded.size = static_cast<std::size_t>(size);
  decoded.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, decoded.data, decoded.size));
  decoded.ok = true;
  return decoded;
}

}  // namespace unzlib
