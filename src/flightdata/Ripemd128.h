#pragma once
// RIPEMD-128 (Dobbertin, Bosselaers, Preneel, 1996): the digest that turns the flight data password into the
// container's AES key. OpenSSL 3 no longer offers it, so it lives here.
#include <array>
#include <cstdint>
#include <string_view>

namespace skyloom {

class Ripemd128 {
 public:
  using Digest = std::array<std::uint8_t, 16>;

  Ripemd128();
  void Update(const void* data, std::size_t size);
  Digest Final();  // the object is reset afterwards

  static Digest Hash(std::string_view text);

 private:
  void Compress(const std::uint8_t* block);
  void Reset();

  std::uint32_t h_[4];
  std::uint8_t buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes hashed so far
};

}  // namespace skyloom
