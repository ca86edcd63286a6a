/*
 * Implements the container cipher over two OpenSSL AES-128 ECB contexts with padding off, both
 * built once from the password's digest; the feedback chaining is done by hand. Decrypt runs every
 * full block through AES decryption in one call and then xors in the feedback. Encrypt must go
 * block by block, because each block's input depends on the previous cipher text. In both
 * directions a partial tail is xored with the encryption of the current feedback.
 */
#include "flightdata/ContainerCipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

#include "flightdata/ContainerError.h"
#include "flightdata/Ripemd128.h"


namespace skyloom {
namespace {

EVP_CIPHER_CTX* NewEcbContext(const std::uint8_t* key, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx || EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    throw EContainerError("AES-128 is not available");
  }
  // Padding is off because only whole 16-byte blocks are fed in, and RunEcb requires each update
  // to return exactly as many bytes as it took.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  return ctx;
}

void RunEcb(EVP_CIPHER_CTX* ctx, const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  // EVP lengths are int; feed large buffers in whole-block pieces.
  while (size > 0) {
    // 2^30 is a multiple of 16, so every piece except the last is made of whole blocks, and each
    // piece fits in an int.
    const std::size_t n = std::min<std::size_t>(size, std::size_t{1} << 30);
    int outLen = 0;
    if (EVP_CipherUpdate(ctx, out, &outLen, in, static_cast<int>(n)) != 1 || static_cast<std::size_t>(outLen) != n)
      throw EContainerError("AES-128 failed");
    in += n;
    out += n;
    size -= n;
  }
}

}  // namespace

void ContainerCipher::CtxFree::operator()(evp_cipher_ctx_st* ctx) const { EVP_CIPHER_CTX_free(ctx); }

ContainerCipher::ContainerCipher(std::string_view password) {
  const Ripemd128::Digest key = Ripemd128::Hash(password);
  enc_.reset(NewEcbContext(key.data(), true));
  dec_.reset(NewEcbContext(key.data(), false));
  std::uint8_t ones[16];
  std::memset(ones, 0xFF, sizeof ones);
  RunEcb(enc_.get(), ones, initialF_.data(), 16);
}

ContainerCipher::~ContainerCipher() = default;

void ContainerCipher::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  RunEcb(enc_.get(), in, out, size);
}

void ContainerCipher::Decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  const std::size_t full = size & ~std::size_t{15};
  // The feedback depends on cipher text only, so all full blocks go through AES in one call.
  if (full > 0) RunEcb(dec_.get(), in, out, full);
  std::uint64_t f0, f1;
  std::memcpy(&f0, initialF_.data(), 8);
  std::memcpy(&f1, initialF_.data() + 8, 8);
  // This loop reads cipher text from in after AES has already filled out, which is why the two
  // buffers must not overlap. The 64-bit halves only pack bytes, so host byte order does not
  // matter.
  for (std::size_t i = 0; i < full; i += 16) {
    std::uint64_t c0, c1, p0, p1;
    std::memcpy(&c0, in + i, 8);
    std::memcpy(&c1, in + i + 8, 8);
    std::memcpy(&p0, out + i, 8);
    std::memcpy(&p1, out + i + 8, 8);
    p0 ^= f0;
    p1 ^= f1;
    std::memcpy(out + i, &p0, 8);
    std::memcpy(out + i + 8, &p1, 8);
    f0 ^= c0;
    f1 ^= c1;
  }
  // Example: size 37 gives full 32 and a tail of 5 bytes, which are xored with the first 5 bytes
  // of the encrypted feedback.
  if (const std::size_t tail = size - full) {
    std::uint8_t f[16], pad[16];
    std::memcpy(f, &f0, 8);
    std::memcpy(f + 8, &f1, 8);
    EncryptBlocks(f, pad, 16);
    for (std::size_t k = 0; k < tail; ++k) out[full + k] = in[full + k] ^ pad[k];
  }
}

void ContainerCipher::Encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  const std::size_t full = size & ~std::size_t{15};
  std::uint8_t f[16];
  std::memcpy(f, initialF_.data(), 16);
  std::uint8_t x[16];
  for (std::size_t i = 0; i < full; i += 16) {
    for (int k = 0; k < 16; ++k) x[k] = in[i + k] ^ f[k];
    EncryptBlocks(x, out + i, 16);
    for (int k = 0; k < 16; ++k) f[k] ^= out[i + k];
  }
  if (const std::size_t tail = size - full) {
    std::uint8_t pad[16];
    EncryptBlocks(f, pad, 16);
    for (std::size_t k = 0; k < tail; ++k) out[full + k] = in[full + k] ^ pad[k];
  }
}

}  // namespace skyloom
