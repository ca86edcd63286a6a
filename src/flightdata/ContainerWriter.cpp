/*
 * Builds a whole container in memory: a header, then for each slice of the input one block header
 * followed by that slice's stored bytes. It also reads the flight data password from the settings.
 * WriteContainer checks the options and settles the block size. When a password is given, it seals
 * each compressed block with a cipher made from that password. Each block header records the
 * offset where the next one starts, which is the chain a reader follows.
 */
#include "flightdata/ContainerWriter.h"

#include <climits>
#include <optional>
#include <stdexcept>

#include "flightdata/ContainerCipher.h"
#include "flightdata/ContainerCodec.h"
#include "flightdata/ContainerFormat.h"
#include "platform/Settings.h"

namespace skyloom {

std::string WriteContainer(std::string_view data, const ContainerOptions& options) {
  if (!IsKnownMode(options.mode))
    throw std::invalid_argument("container mode " + std::to_string(options.mode) + " has no compression method");
  // kMaxBlockSize is 64 MiB, so an accepted size always fits the header's 32-bit block size field.
  if (options.blockSize < 0 || options.blockSize > container::kMaxBlockSize)
    throw std::invalid_argument("container block size out of range");
  const std::size_t blockSize =
      static_cast<std::size_t>(options.blockSize > 0 ? options.blockSize : DefaultBlockSize(options.mode));
  const bool encrypted = !options.password.empty();
  std::optional<ContainerCipher> cipher;
  if (encrypted) cipher.emplace(options.password);

  ContainerHeader header;
  header.blockSize = static_cast<std::int32_t>(blockSize);
  header.mode = static_cast<std::uint8_t>(options.mode);
  header.encrypted = encrypted ? 1 : 0;
  header.extraLength = 0;
  const auto& pattern = PasswordTestPattern();
  // The CRC covers the plain pattern even when the container is encrypted. A reader decrypts the
  // stored pattern and compares it with this CRC to check the password.
  header.passwordCrc = Crc32(pattern.data(), pattern.size());
  if (encrypted) {
    cipher->Encrypt(pattern.data(), header.testPattern.data(), pattern.size());
  } else {
    header.testPattern = pattern;
  }
  // Ceiling division: 10 bytes in blocks of 4 give 3 blocks of 4, 4 and 2 bytes. Empty data gives
  // 0 blocks, and the container is the header alone.
  header.blockCount = static_cast<std::int32_t>((data.size() + blockSize - 1) / blockSize);

  std::string out = header.Serialize();
  std::string sealed;
  for (std::size_t pos = 0; pos < data.size(); pos += blockSize) {
    const std::string_view plain = data.substr(pos, blockSize);
    std::string stored = CompressBlock(options.mode, plain);
    if (encrypted) {
      sealed.resize(stored.size());
      cipher->Encrypt(reinterpret_cast<const std::uint8_t*>(stored.data()),
                      reinterpret_cast<std::uint8_t*>(sealed.data()), stored.size());
      stored.swap(sealed);
    }
    // Where the following block header will begin: the current length plus this block's header and
    // stored bytes. For the last block this is the end of the container.
    const std::size_t next = out.size() + container::kBlockHeaderSize + stored.size();
    // Checked before any narrowing cast, so every offset stored in a 32-bit field is in range.
    if (next > static_cast<std::size_t>(INT_MAX)) throw std::invalid_argument("container larger than 2 GiB");
    BlockHeader bh;
    bh.storedSize = static_cast<std::int32_t>(stored.size());
    bh.uncompressedSize = static_cast<std::int32_t>(plain.size());
    bh.crc = Crc32(plain.data(), plain.size());
    bh.nextOffset = static_cast<std::int32_t>(next);
    out += bh.Serialize();
    out += stored;
  }
  return out;
}

std::string FlightDataPassword() {
  return Settings::Instance().ReadString(setting::kGeneral, setting::kFlightDataPassword,
                                         setting::kDefaultFlightDataPassword);
}

}  // namespace skyloom
