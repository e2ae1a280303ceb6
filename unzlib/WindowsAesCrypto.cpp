/*
 * Derives keys, encrypts AES blocks and computes HMAC-SHA1 through CNG, the Windows cryptography
 * API. Two algorithm providers are opened at first use and stay open, shared by the objects made
 * later. Each Make function creates a key or hash handle from its provider and hands it to an
 * object that destroys it at its end. Failures come back as false or null, without a reason.
 */
#include "os/Windows.h"
// After windows.h.
#include <bcrypt.h>

#include <algorithm>
#include <vector>

#include "unzlib/AesCrypto.h"

namespace unzlib {
namespace {

// Success and informational codes are zero or above; warnings and errors have the top bit set and
// so are negative.
bool Ok(NTSTATUS status) {
  return status >= 0;
}

// The providers, opened once for the process.
BCRYPT_ALG_HANDLE Provider(const wchar_t* algorithm, ULONG flags) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  if (!Ok(::BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, flags))) return nullptr;
  return handle;
}
BCRYPT_ALG_HANDLE HmacProvider() {
  // Initialised once even when threads arrive together; a failed open leaves null for the rest of
  // the process. The flag makes hashes of this provider keyed ones.
  static BCRYPT_ALG_HANDLE handle = Provider(BCRYPT_SHA1_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  return handle;
}
BCRYPT_ALG_HANDLE AesProvider() {
  static BCRYPT_ALG_HANDLE handle = [] {
    BCRYPT_ALG_HANDLE aes = Provider(BCRYPT_AES_ALGORITHM, 0);
    // ECB takes each block by itself, without an IV, so any chaining or counter is the caller's
    // work. It is set before a key is made, since keys take the mode from the provider.
    if (aes != nullptr && !Ok(::BCryptSetProperty(
                              aes, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB)),
                              sizeof BCRYPT_CHAIN_MODE_ECB, 0))) {
      ::BCryptCloseAlgorithmProvider(aes, 0);
      aes = nullptr;
    }
    return aes;
  }();
  return handle;
}

class CngAesBlocks : public AesBlocks {
 public:
  explicit CngAesBlocks(BCRYPT_KEY_HANDLE key) : key_(key) {}
  ~CngAesBlocks() override { ::BCryptDestroyKey(key_); }
  bool Encrypt(std::uint8_t* blocks, std::size_t count) override {
    for (std::size_t done = 0; done < count;) {
      // `count` is in blocks of 16 bytes, while CNG takes a 32-bit byte count: a call gets at most
      // 1,048,576 blocks, or 16 MiB. Encryption is in place, so a failure leaves the earlier
      // pieces already encrypted.
      ULONG bytes = static_cast<ULONG>(std::min<std::size_t>(count - done, 1 << 20) * 16);
      ULONG written = 0;
      if (!Ok(::BCryptEncrypt(key_, blocks + done * 16, bytes, nullptr, nullptr, 0,
                              blocks + done * 16, bytes, &written, 0)) ||
          written != bytes) {
        return false;
      }
      done += bytes / 16;
    }
    return true;
  }

 private:
  BCRYPT_KEY_HANDLE key_;
};

class CngHmacSha1 : public HmacSha1 {
 public:
  explicit CngHmacSha1(BCRYPT_HASH_HANDLE hash) : hash_(hash) {}
  ~CngHmacSha1() override { ::BCryptDestroyHash(hash_); }
  bool Update(const std::uint8_t* data, std::size_t size) override {
    for (std::size_t done = 0; done < size;) {
      // Keeps the length within ULONG: 2.5 GiB go in as pieces of 1, 1 and 0.5 GiB, with the same
      // result as one call.
      ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size - done, 1u << 30));
      if (!Ok(::BCryptHashData(hash_, const_cast<PUCHAR>(data + done), piece, 0))) return false;
      done += piece;
    }
    return true;
  }
  // `code` needs room for the 20 bytes of a SHA-1 HMAC; the hash takes no more data afterwards.
  bool Final(std::uint8_t* code) override { return Ok(::BCryptFinishHash(hash_, code, 20, 0)); }

 private:
  BCRYPT_HASH_HANDLE hash_;
};

}  // namespace

bool DeriveAesKeys(const std::string& password, const std::uint8_t* salt, std::size_t saltSize,
                   std::uint8_t* out, std::size_t size) {
  BCRYPT_ALG_HANDLE hmac = HmacProvider();
  // PBKDF2 with HMAC-SHA1 and 1000 rounds; another count would give other keys for the same
  // password.
  return hmac != nullptr &&
         Ok(::BCryptDeriveKeyPBKDF2(
             hmac, reinterpret_cast<PUCHAR>(const_cast<char*>(password.data())),
             static_cast<ULONG>(password.size()), const_cast<PUCHAR>(salt),
             static_cast<ULONG>(saltSize), 1000, out, static_cast<ULONG>(size), 0));
}

std::unique_ptr<AesBlocks> AesBlocks::Make(const std::uint8_t* key, std::size_t keySize) {
  BCRYPT_ALG_HANDLE aes = AesProvider();
  BCRYPT_KEY_HANDLE made = nullptr;
  if (aes == nullptr ||
      !Ok(::BCryptGenerateSymmetricKey(aes, &made, nullptr, 0, const_cast<PUCHAR>(key),
                                       static_cast<ULONG>(keySize), 0))) {
    return nullptr;
  }
  return std::make_unique<CngAesBlocks>(made);
}

std::unique_ptr<HmacSha1> HmacSha1::Make(const std::uint8_t* key, std::size_t keySize) {
  BCRYPT_ALG_HANDLE hmac = HmacProvider();
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (hmac == nullptr || !Ok(::BCryptCreateHash(hmac, &hash, nullptr, 0, const_cast<PUCHAR>(key),
                                                static_cast<ULONG>(keySize), 0))) {
    return nullptr;
  }
  return std::make_unique<CngHmacSha1>(hash);
}

}  // namespace unzlib
