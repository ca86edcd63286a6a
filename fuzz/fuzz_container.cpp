// Fuzz target for the container's decoding stream. The first byte picks the shape of the input:
//   even: the rest is a whole file, opened over a writable memory stream (so the repair path runs too);
//   odd:  a valid header (mode, encryption and block count from the next bytes, password "pw") followed by
//         the rest as the block list.
// Everything is read back, also across seeks. Only EContainerError may escape the stream.
#include <cstddef>
#include <cstdint>
#include <string>

#include "flightdata/ContainerCipher.h"
#include "flightdata/ContainerFormat.h"
#include "flightdata/ECLStream.h"

namespace {

using namespace skyloom;

std::string HeaderFor(std::uint8_t mode, bool encrypted, std::int32_t blocks) {
  ContainerHeader h;
  h.blockSize = 1 << 20;
  h.mode = mode;
  h.encrypted = encrypted ? 1 : 0;
  h.blockCount = blocks;
  const auto& pattern = PasswordTestPattern();
  h.passwordCrc = Crc32(pattern.data(), pattern.size());
  if (encrypted) {
    ContainerCipher cipher("pw");
    cipher.Encrypt(pattern.data(), h.testPattern.data(), pattern.size());
  } else {
    h.testPattern = pattern;
  }
  return h.Serialize();
}

void ReadEverything(TECLStream& s) {
  // Blocks far above what any producer writes (1.5 MiB) only make the run slow, not more thorough; the
  // size checks before decompression are exercised by the unit tests.
  static char buf[1 << 16];
  for (const auto& b : s.Blocks()) {
    if (b.header.uncompressedSize > (4 << 20)) return;
  }
  try {
    while (s.Read(buf, sizeof buf) > 0) {
    }
  } catch (const EContainerError&) {
  }
  for (std::int64_t at : {s.Size() / 2, std::int64_t{0}, s.Size() - 1, s.Size() + 5}) {
    try {
      s.Seek(at, SeekOrigin::Begin);
      s.Read(buf, 1000);
    } catch (const EContainerError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string bytes;
  if ((data[0] & 1) == 0) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    if (size < 4) return 0;
    bytes = HeaderFor(static_cast<std::uint8_t>(data[1] % 12), (data[2] & 1) != 0, data[3] % 8);
    bytes.append(reinterpret_cast<const char*>(data + 4), size - 4);
  }
  MemoryStream mem(std::move(bytes));
  try {
    TECLStream s(&mem, "pw");
    ReadEverything(s);
  } catch (const EContainerError&) {
  }
  return 0;
}
