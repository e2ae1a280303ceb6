/*
 * Derives keys, encrypts AES blocks and computes HMAC-SHA1 codes through OpenSSL's EVP interface.
 * Each Make builds and keys a context, then hands it to a wrapper that owns it and frees it in its
 * destructor. An OpenSSL failure comes back as false or null, and a Make that fails frees what it
 * had got so far.
 */
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>

#include "unzlib/AesCrypto.h"

namespace unzlib {
namespace {

class EvpAesBlocks : public AesBlocks {
 public:
  explicit EvpAesBlocks(EVP_CIPHER_CTX* context) : context_(context) {}
  ~EvpAesBlocks() override { EVP_CIPHER_CTX_free(context_); }
  bool Encrypt(std::uint8_t* blocks, std::size_t count) override {
    // In pieces an int counts.
    for (std::size_t done = 0; done < count;) {
      // 1 << 20 blocks are 16 MiB a call: 2,500,000 blocks go as 1,048,576, 1,048,576 and 402,848.
      // ECB carries nothing from block to block, so the cuts do not show in the result.
      int blocksNow = static_cast<int>(std::min<std::size_t>(count - done, 1 << 20));
      int written = 0;
      if (EVP_EncryptUpdate(context_, blocks + done * 16, &written, blocks + done * 16,
                            blocksNow * 16) != 1) {
        return false;
      }
      done += static_cast<std::size_t>(blocksNow);
    }
    return true;
  }

 private:
  EVP_CIPHER_CTX* context_;
};

class EvpHmacSha1 : public HmacSha1 {
 public:
  EvpHmacSha1(EVP_MAC* mac, EVP_MAC_CTX* context) : mac_(mac), context_(context) {}
  ~EvpHmacSha1() override {
    EVP_MAC_CTX_free(context_);
    EVP_MAC_free(mac_);
  }
  bool Update(const std::uint8_t* data, std::size_t size) override {
    return EVP_MAC_update(context_, data, size) == 1;
  }
  // Writes the full code, so the caller's buffer needs room for 20 bytes.
  bool Final(std::uint8_t* code) override {
    std::size_t length = 0;
    return EVP_MAC_final(context_, code, &length, 20) == 1 && length == 20;
  }

 private:
  EVP_MAC* mac_;
  EVP_MAC_CTX* context_;
};

}  // namespace

bool DeriveAesKeys(const std::string& password, const std::uint8_t* salt, std::size_t saltSize,
                   std::uint8_t* out, std::size_t size) {
  // The iteration count is part of the result: with another than 1000, the same password and salt
  // give other keys.
  return PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt,
                                static_cast<int>(saltSize), 1000, static_cast<int>(size), out) == 1;
}

std::unique_ptr<AesBlocks> AesBlocks::Make(const std::uint8_t* key, std::size_t keySize) {
  const EVP_CIPHER* cipher = keySize == 16   ? EVP_aes_128_ecb()
                             : keySize == 24 ? EVP_aes_192_ecb()
                             : keySize == 32 ? EVP_aes_256_ecb()
                                             : nullptr;
  if (cipher == nullptr) return nullptr;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (context == nullptr) return nullptr;
  if (EVP_EncryptInit_ex(context, cipher, nullptr, key, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context, 0) != 1) {
    EVP_CIPHER_CTX_free(context);
    return nullptr;
  }
  return std::make_unique<EvpAesBlocks>(context);
}

std::unique_ptr<HmacSha1> HmacSha1::Make(const std::uint8_t* key, std::size_t keySize) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (mac == nullptr) return nullptr;
  EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
  // An array and not a literal, because the parameter takes a pointer to non-const characters; the
  // length 0 has OpenSSL measure the string.
  char digest[] = "SHA1";
  OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                             OSSL_PARAM_construct_end()};
  // Both frees accept null, so this one branch serves a missing context and a failed init.
  if (context == nullptr || EVP_MAC_init(context, key, keySize, parameters) != 1) {
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(mac);
    return nullptr;
  }
  return std::make_unique<EvpHmacSha1>(mac, context);
}

}  // namespace unzlib
