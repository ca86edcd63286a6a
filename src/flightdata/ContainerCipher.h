#pragma once
// The container cipher: AES-128 keyed with the RIPEMD-128 digest of the password, chained through a feedback
// block F that starts, for every buffer, as the AES encryption of sixteen 0xFF bytes.
//   decrypting a full block C:  plain = AES-decrypt(C) xor F, then F = C xor F
//   a final partial block of n bytes is xored with the first n bytes of AES-encrypt(F)
// Encryption is the inverse. Each buffer (a block's stored bytes, the password test pattern) starts afresh.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct evp_cipher_ctx_st;

namespace skyloom {

class ContainerCipher {
 public:
  explicit ContainerCipher(std::string_view password);
  ~ContainerCipher();
  ContainerCipher(const ContainerCipher&) = delete;
  ContainerCipher& operator=(const ContainerCipher&) = delete;

  // in and out hold size bytes and must not overlap.
  void Decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
  void Encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size);

 private:
  struct CtxFree {
    void operator()(evp_cipher_ctx_st* ctx) const;
  };
  void EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t size);

  std::unique_ptr<evp_cipher_ctx_st, CtxFree> enc_;
  std::unique_ptr<evp_cipher_ctx_st, CtxFree> dec_;
  std::array<std::uint8_t, 16> initialF_{};
};

}  // namespace skyloom
