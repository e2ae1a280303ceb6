// What WinZip AES asks of the system's cryptography: the keys from the password (PBKDF2 with
// HMAC-SHA1, 1,000 rounds), AES on whole blocks (the counter blocks of its CTR mode, which
// counts little-endian and so is built here), and HMAC-SHA1 over the encrypted data. OpenSSL's
// EVP on Linux, Windows' CNG on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace unzlib {

// `size` bytes of key material from the password and the salt.
bool DeriveAesKeys(const std::string& password, const std::uint8_t* salt, std::size_t saltSize,
                   std::uint8_t* out, std::size_t size);

// AES of a 16, 24 or 32-byte key over whole 16-byte blocks, in place.
class AesBlocks {
 public:
  static std::unique_ptr<AesBlocks> Make(const std::uint8_t* key, std::size_t keySize);
  virtual ~AesBlocks() = default;
  virtual bool Encrypt(std::uint8_t* blocks, std::size_t count) = 0;
};

// HMAC-SHA1 of a key over the data given in pieces.
class HmacSha1 {
 public:
  static std::unique_ptr<HmacSha1> Make(const std::uint8_t* key, std::size_t keySize);
  virtual ~HmacSha1() = default;
  virtual bool Update(const std::uint8_t* data, std::size_t size) = 0;
  // The 20 bytes of the code.
  virtual bool Final(std::uint8_t* code) = 0;
};

}  // namespace unzlib
