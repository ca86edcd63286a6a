/*
 * Tests the flight data container writer and the TECLStream reader. They cover round trips through
 * every mode with and without a password, seeking across blocks, input that is not a container,
 * password checks, repair of cut files, and the error message for each kind of damaged block.
 * Helpers read and patch little-endian fields and walk the block list by its next-block offsets,
 * so a test can damage one field of WriteContainer's output before opening it. A container built
 * by hand with OpenSSL AES and zlib checks the reader against the layout without using the writer.
 * The last tests cover OpenFlightDataFile, which refuses any damaged container as a whole.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ContainerSampleText.h"
#include "flightdata/ContainerError.h"
#include "flightdata/ContainerFormat.h"
#include "flightdata/ContainerWriter.h"
#include "flightdata/ECLStream.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/Ripemd128.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {

// Seeks to the start first, so the result never depends on earlier reads; it stops at the first
// Read that returns 0, and the chunk size sets how each read falls against block boundaries.
std::string ReadAll(Stream& s, std::size_t chunk = 4096) {
  std::string out;
  std::string buf(chunk, '\0');
  s.Seek(0, SeekOrigin::Begin);
  while (std::size_t n = s.Read(buf.data(), buf.size())) out.append(buf.data(), n);
  return out;
}

// Returns the text of an EContainerError thrown by f, or "(no error)" when f returns; exceptions
// of other types pass through to the test.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EContainerError& e) {
    return e.what();
  }
  return "(no error)";
}

std::uint32_t Le32(const std::string& b, std::size_t at) {
  return ReadLe32(reinterpret_cast<const std::uint8_t*>(b.data() + at));
}
// Writes the least significant byte first, matching the little-endian fields that Le32 reads.
void PutLe32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Offsets of the block headers, found by following the next-block offsets from the end of the header.
std::vector<std::size_t> BlockOffsets(const std::string& c) {
  std::vector<std::size_t> offsets;
  // The first block header follows the 128-byte header and the extra header, whose length is
  // stored at offset 23; the block count is at offset 12, and each block header keeps the next
  // block's offset at +12.
  std::size_t pos = 128 + Le32(c, 23);
  for (std::uint32_t i = 0; i < Le32(c, 12); ++i) {
    offsets.push_back(pos);
    pos = Le32(c, pos + 12);
  }
  return offsets;
}

// Records where a stream was read, to show what a check touched.
class SpyStream : public ViewStream {
 public:
  using ViewStream::ViewStream;
  std::size_t Read(void* buffer, std::size_t count) override {
    // Records the end of each requested range before reading, so a request counts even if the
    // stream returns fewer bytes.
    if (count > 0) furthest = std::max<std::int64_t>(furthest, Position() + static_cast<std::int64_t>(count));
    return ViewStream::Read(buffer, count);
  }
  std::int64_t furthest = 0;
};

const std::string& Text() {
  // 400 records are built once and shared by every test that slices them.
  static const std::string text = testdata::FlightDataText(400);
  return text;
}

struct RoundTrip {
  int mode;
  const char* password;
  // A block size of 0 asks for the mode's default size.
  int blockSize;
};

// Used by gtest to describe a parameter in failure messages.
void PrintTo(const RoundTrip& p, std::ostream* os) {
  *os << "mode " << p.mode << (*p.password ? " with password" : " without password") << ", block size "
      << p.blockSize;
}

class ContainerRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ContainerRoundTrip, ReadsBackWhatWasWritten) {
  const RoundTrip p = GetParam();
  const std::string bytes = WriteContainer(Text(), {p.mode, p.blockSize, p.password});
  const std::size_t blockSize = p.blockSize ? p.blockSize : DefaultBlockSize(p.mode);
  // Rounds up, so a short last block counts; for example, 12001 bytes in 5000-byte blocks make 3
  // blocks.
  const std::size_t expectedBlocks = (Text().size() + blockSize - 1) / blockSize;

  ViewStream raw(bytes);
  TECLStream s(&raw, p.password);
  EXPECT_EQ(s.Header().mode, p.mode);
  EXPECT_EQ(s.Header().encrypted, *p.password ? 1 : 0);
  EXPECT_EQ(s.Blocks().size(), expectedBlocks);
  EXPECT_EQ(s.Size(), static_cast<std::int64_t>(Text().size()));
  // An odd chunk size makes reads straddle block boundaries.
  EXPECT_EQ(ReadAll(s, 777), Text());
}

// Covers modes 0 to 9 with and without a password, at the default size and at 5000, plus mode 2 at
// block sizes 16 and 17, which make many tiny encrypted blocks.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, ContainerRoundTrip,
    ::testing::Values(RoundTrip{0, "", 0}, RoundTrip{0, "secret", 5000}, RoundTrip{1, "", 5000},
                      RoundTrip{1, "secret", 0}, RoundTrip{2, "", 0}, RoundTrip{2, "secret", 5000},
                      RoundTrip{5, "", 5000}, RoundTrip{5, "tulsa847woz362kbnfe518hux", 0}, RoundTrip{7, "", 0},
                      RoundTrip{7, "secret", 5000}, RoundTrip{8, "", 5000}, RoundTrip{8, "secret", 0},
                      RoundTrip{9, "", 0}, RoundTrip{9, "secret", 5000}, RoundTrip{6, "", 5000},
                      RoundTrip{6, "secret", 0}, RoundTrip{3, "", 0}, RoundTrip{3, "secret", 5000},
                      RoundTrip{4, "", 5000}, RoundTrip{4, "secret", 0}, RoundTrip{2, "x", 16},
                      RoundTrip{2, "x", 17}),
    [](const auto& info) {
      // Test names must be unique, so the two mode 2 cases with the same password are told apart
      // by their block size.
      return "mode" + std::to_string(info.param.mode) + (*info.param.password ? "_pw" : "_plain") + "_bs" +
             std::to_string(info.param.blockSize);
    });

TEST(ContainerTest, SeeksAnywhereAcrossBlocks) {
  const std::string bytes = WriteContainer(Text(), {3, 1000, "pw"});
  ViewStream raw(bytes);
  TECLStream s(&raw, "pw");
  char buf[2500];
  // Starts at a block start, on either side of the boundary at 1000, deep inside, and 10 bytes
  // before the end, where the read returns only 10 bytes.
  for (std::int64_t at : {std::int64_t{0}, std::int64_t{999}, std::int64_t{1000}, std::int64_t{12345},
                          s.Size() - 10}) {
    EXPECT_EQ(s.Seek(at, SeekOrigin::Begin), at);
    const std::size_t n = s.Read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), Text().substr(static_cast<std::size_t>(at), sizeof buf)) << at;
  }
  EXPECT_EQ(s.Seek(-5, SeekOrigin::End), s.Size() - 5);
  // Seeking past the end is allowed and reports the new position, but reading there gives nothing.
  EXPECT_EQ(s.Seek(100, SeekOrigin::End), s.Size() + 100);
  EXPECT_EQ(s.Read(buf, sizeof buf), 0u);
}

TEST(ContainerTest, EmptyDataMakesAContainerWithoutBlocks) {
  const std::string bytes = WriteContainer("", {7, 0, "pw"});
  // With no data, the writer emits only the 128-byte header.
  EXPECT_EQ(bytes.size(), 128u);
  ViewStream raw(bytes);
  TECLStream s(&raw, "pw");
  EXPECT_EQ(s.Size(), 0);
  EXPECT_TRUE(s.Blocks().empty());
}

TEST(ContainerTest, WhatIsNotAContainerReadsAsEmpty) {
  const std::string container = WriteContainer(Text(), {2, 0, ""});
  // One byte short of a header, nothing, the magic alone, a wrong first letter of the magic, and
  // 500 bytes of filler.
  const std::string cases[] = {container.substr(0, 127), std::string(), "AACS",
                               "XACS" + container.substr(4), std::string(500, 'A')};
  for (const auto& bytes : cases) {
    ViewStream raw(bytes);
    TECLStream s(&raw, "");
    EXPECT_FALSE(s.IsContainer());
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(ReadAll(s), "");
  }
}

TEST(ContainerTest, PasswordIsCheckedBeforeAnyBlockIsRead) {
  const std::string bytes = WriteContainer(Text(), {7, 2000, "right"});
  SpyStream wrong(bytes);
  EXPECT_EQ(MessageOf([&] { TECLStream s(&wrong, "wrong"); }), "TECLStream.LoadHeaders - invalid password.");
  // The password is judged from the 128-byte header alone: no byte past it is requested before the
  // error.
  EXPECT_LE(wrong.furthest, 128);
  SpyStream none(bytes);
  EXPECT_EQ(MessageOf([&] { TECLStream s(&none, ""); }), "TECLStream.LoadHeaders - no password specified.");
  EXPECT_LE(none.furthest, 128);
  // A container without encryption ignores a password.
  const std::string plain = WriteContainer(Text(), {7, 2000, ""});
  ViewStream raw(plain);
  TECLStream s(&raw, "anything");
  EXPECT_EQ(ReadAll(s), Text());
}

TEST(ContainerTest, NoStreamIsAnError) {
  // The cast selects the constructor that takes a Stream pointer.
  EXPECT_EQ(MessageOf([] { TECLStream s(static_cast<Stream*>(nullptr), "pw"); }),
            "TECLStream.Create - data stream = nil.");
}

TEST(ContainerTest, CutInsideTheBlockListKeepsTheCompleteBlocksAndRepairsTheStream) {
  const std::string text = Text().substr(0, 5000);
  // 5000 bytes in 1000-byte blocks give 5 blocks.
  const std::string bytes = WriteContainer(text, {2, 1000, "pw"});
  const std::vector<std::size_t> offsets = BlockOffsets(bytes);
  ASSERT_EQ(offsets.size(), 5u);
  // Cut inside the header of block 3, right after it, and inside its stored bytes.
  for (std::size_t cut : {offsets[2] + 7, offsets[2] + 16, offsets[3] - 1}) {
    MemoryStream mem(bytes.substr(0, cut));
    {
      TECLStream s(&mem, "pw");
      EXPECT_TRUE(s.WasTruncated());
      EXPECT_EQ(s.Blocks().size(), 2u);
      EXPECT_EQ(ReadAll(s), text.substr(0, 2000)) << cut;
    }
    // Repaired in place: cut after block 2, header counting 2 blocks; it opens cleanly afterwards.
    EXPECT_EQ(mem.Data().size(), offsets[2]);
    EXPECT_EQ(Le32(mem.Data(), 12), 2u);
    MemoryStream again(mem.Data());
    TECLStream s2(&again, "pw");
    EXPECT_FALSE(s2.WasTruncated());
    EXPECT_EQ(ReadAll(s2), text.substr(0, 2000));
  }
  // A read-only stream is not repaired but reads the same.
  const std::string cutBytes = bytes.substr(0, offsets[4] + 3);
  ViewStream view(cutBytes);
  TECLStream s(&view, "pw");
  EXPECT_EQ(ReadAll(s), text.substr(0, 4000));
}

TEST(ContainerTest, CrcMismatchRaisesTheCrcErrorAndReturnsNothingOfThatBlock) {
  const std::string text = Text().substr(0, 3000);
  std::string bytes = WriteContainer(text, {7, 1000, "pw"});
  const std::size_t second = BlockOffsets(bytes)[1];
  // Flips the low bit of the stored CRC of the second block, whose header holds the stored size at
  // +0, the plain size at +4, the CRC at +8 and the next offset at +12.
  PutLe32(bytes, second + 8, Le32(bytes, second + 8) ^ 1);
  ViewStream raw(bytes);
  TECLStream s(&raw, "pw");
  // One read over everything returns the first block only; the next one raises the error.
  std::string buf(4000, '\0');
  // The read stops at the end of the last good block instead of failing partway through a request.
  EXPECT_EQ(s.Read(buf.data(), buf.size()), 1000u);
  EXPECT_EQ(buf.substr(0, 1000), text.substr(0, 1000));
  EXPECT_EQ(MessageOf([&] { s.Read(buf.data(), buf.size()); }), "TECLStream.LoadBlock - decompression crc error.");
  // The failed read leaves the position at the start of the bad block.
  EXPECT_EQ(s.Position(), 1000);
  // The block after it is still readable.
  s.Seek(2000, SeekOrigin::Begin);
  EXPECT_EQ(s.Read(buf.data(), 1000), 1000u);
  EXPECT_EQ(buf.substr(0, 1000), text.substr(2000));
}

// Damage to one block of a two-block container, and the message that loading it must give.
TEST(ContainerTest, DamagedBlocksFailWithTheMessageOfTheStep) {
  const std::string text = Text().substr(0, 2000);
  const std::string invalidSize = "TECLStream.LoadBlock - decompression error, invalid size.";
  const std::string failed = "TECLStream.LoadBlock - decompression error.";
  struct Case {
    const char* what;
    int mode;
    std::function<void(std::string&, std::size_t)> damage;
    std::string message;
  };
  // Each damage is applied to the header or stored bytes of the second block. 65 << 20 is just
  // over the 64 MiB limit; 0xFFFFFFF0 is negative when read as signed; 999 and 1001 differ from
  // the block's real 1000 bytes. Setting the stored size to 6 cuts the compressed data short.
  const Case cases[] = {
      {"uncompressed size above 64 MiB", 2, [](std::string& b, std::size_t at) { PutLe32(b, at + 4, 65u << 20); },
       invalidSize},
      {"negative uncompressed size", 2, [](std::string& b, std::size_t at) { PutLe32(b, at + 4, 0xFFFFFFF0u); },
       invalidSize},
      {"uncompressed size too large", 7, [](std::string& b, std::size_t at) { PutLe32(b, at + 4, 1001); },
       invalidSize},
      {"uncompressed size too small", 2, [](std::string& b, std::size_t at) { PutLe32(b, at + 4, 999); },
       invalidSize},
      {"stored size differs in mode 0", 0, [](std::string& b, std::size_t at) { PutLe32(b, at + 4, 999); },
       invalidSize},
      {"ppm size differs", 3, [](std::string& b, std::size_t at) { PutLe32(b, at + 4, 1200); }, invalidSize},
      {"garbage stored bytes", 2, [](std::string& b, std::size_t at) { b[at + 16] ^= 0x5A; b[at + 17] ^= 0x33; },
       failed},
      {"garbage bzip2", 9, [](std::string& b, std::size_t at) { b[at + 16] ^= 0x01; }, failed},
      {"truncated ppm", 4, [](std::string& b, std::size_t at) { PutLe32(b, at, 6); }, failed},
  };
  for (const auto& c : cases) {
    std::string bytes = WriteContainer(text, {c.mode, 1000, ""});
    c.damage(bytes, BlockOffsets(bytes)[1]);
    ViewStream raw(bytes);
    TECLStream s(&raw, "");
    std::string buf(1000, '\0');
    // The first block must still read intact, so the message comes from loading the second block.
    ASSERT_EQ(s.Read(buf.data(), 1000), 1000u) << c.what;
    EXPECT_EQ(MessageOf([&] { s.Read(buf.data(), 1000); }), c.message) << c.what;
  }
}

TEST(ContainerTest, ModesWithoutAMethodCannotBeDecoded) {
  for (std::uint8_t mode : {10, 11, 200}) {
    std::string bytes = WriteContainer("some flight data", {0, 0, ""});
    // Byte 20 is the mode; the writer refuses these modes, so the header is patched directly.
    bytes[20] = static_cast<char>(mode);
    ViewStream raw(bytes);
    TECLStream s(&raw, "");
    char buf[32];
    EXPECT_EQ(MessageOf([&] { s.Read(buf, sizeof buf); }), "TECLStream.LoadBlock - decompression error.");
  }
}

TEST(ContainerTest, HostileBlockListsStayBounded) {
  // 3000 bytes in mode 0 give three stored blocks.
  std::string bytes = WriteContainer(Text().substr(0, 3000), {0, 1000, ""});
  const auto offsets = BlockOffsets(bytes);
  {
    // A next-block offset pointing back at itself with a huge block count ends the list there.
    std::string b = bytes;
    // Claims about two billion blocks while block 1 points back at itself; the reader must stop
    // after one block.
    PutLe32(b, 12, 0x7FFFFFFF);
    PutLe32(b, offsets[0] + 12, static_cast<std::uint32_t>(offsets[0]));
    MemoryStream mem(b);
    TECLStream s(&mem, "");
    EXPECT_EQ(s.Blocks().size(), 1u);
    EXPECT_EQ(ReadAll(s), Text().substr(0, 1000));
  }
  {
    // A next offset far beyond the end is a cut there; the stream is not grown to reach it.
    std::string b = bytes;
    // Points block 2's next offset past the end; the data keeps its length afterwards.
    PutLe32(b, offsets[1] + 12, 0x7FFFFFF0u);
    MemoryStream mem(b);
    TECLStream s(&mem, "");
    EXPECT_EQ(s.Blocks().size(), 2u);
    EXPECT_EQ(mem.Data().size(), b.size());
    EXPECT_EQ(ReadAll(s), Text().substr(0, 2000));
  }
  {
    // Stored bytes announced beyond the end: the block is incomplete and dropped.
    std::string b = bytes;
    // Block 3 announces far more stored bytes than the data holds.
    PutLe32(b, offsets[2], 0x7FFFFFFF);
    ViewStream raw(b);
    TECLStream s(&raw, "");
    EXPECT_EQ(s.Blocks().size(), 2u);
  }
  {
    // A negative extra header length leaves no block list.
    std::string b = bytes;
    // All ones, which is -1 when read as a signed length.
    PutLe32(b, 23, 0xFFFFFFFFu);
    ViewStream raw(b);
    TECLStream s(&raw, "");
    EXPECT_EQ(s.Size(), 0);
  }
}

// The writer's layout, read field by field rather than through the reader.
TEST(ContainerTest, WriterProducesTheDocumentedLayout) {
  const std::string text = Text().substr(0, 2500);
  // 2500 bytes in 1000-byte blocks give three blocks, the last one 500 bytes.
  const std::string bytes = WriteContainer(text, {5, 1000, "pw"});
  EXPECT_EQ(bytes.substr(0, 4), "AACS");
  EXPECT_EQ(Le32(bytes, 4), 1000u);
  std::uint8_t pattern[100];
  for (int i = 0; i < 100; ++i) pattern[i] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
  // The header stores the CRC-32 of the same 100-byte pattern the test computes.
  EXPECT_EQ(Le32(bytes, 8), crc32(0, pattern, 100));
  EXPECT_EQ(Le32(bytes, 12), 3u);
  EXPECT_EQ(Le32(bytes, 16), 0x40600000u);
  EXPECT_EQ(bytes[20], 5);
  EXPECT_EQ(bytes[21], 0);
  EXPECT_EQ(bytes[22], 1);
  EXPECT_EQ(Le32(bytes, 23), 0u);
  // With a password, the pattern stored in bytes 28 to 127 is encrypted, so it differs from the
  // plain one.
  EXPECT_NE(bytes.substr(28, 100), std::string(reinterpret_cast<char*>(pattern), 100));
  std::size_t pos = 128;
  for (int i = 0; i < 3; ++i) {
    const std::string plain = text.substr(i * 1000, 1000);
    EXPECT_EQ(Le32(bytes, pos + 4), plain.size());
    EXPECT_EQ(Le32(bytes, pos + 8), crc32(0, reinterpret_cast<const Bytef*>(plain.data()), plain.size()));
    // Each next offset is the block header's position plus its 16 header bytes and its stored
    // bytes, so the last one equals the file size.
    EXPECT_EQ(Le32(bytes, pos + 12), pos + 16 + Le32(bytes, pos));
    pos = Le32(bytes, pos + 12);
  }
  EXPECT_EQ(pos, bytes.size());
}

TEST(ContainerTest, WriterRejectsWhatItCannotWrite) {
  // Rejects modes above 9 and below 0, a negative block size, and a block size over 64 MiB.
  EXPECT_THROW(WriteContainer("x", {10, 0, ""}), std::invalid_argument);
  EXPECT_THROW(WriteContainer("x", {-1, 0, ""}), std::invalid_argument);
  EXPECT_THROW(WriteContainer("x", {2, -5, ""}), std::invalid_argument);
  EXPECT_THROW(WriteContainer("x", {2, (64 << 20) + 1, ""}), std::invalid_argument);
}

// ---- A container made by hand from the layout, with OpenSSL's AES and zlib directly -------------------

std::string AesBlock(const std::uint8_t* key, const std::uint8_t* in, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // AES-128 in ECB mode on one 16-byte block with padding off, so the update writes exactly 16
  // bytes; the 32-byte buffer leaves room for a full extra block.
  EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::uint8_t out[32];
  int len = 0;
  EVP_CipherUpdate(ctx, out, &len, in, 16);
  EVP_CIPHER_CTX_free(ctx);
  return std::string(reinterpret_cast<char*>(out), 16);
}

// Encryption as the producer does it: C = AES(P xor F), F = C xor F; a tail is xored with AES(F).
std::string Seal(const std::string& password, const std::string& plain) {
  // The 16-byte RIPEMD-128 hash of the password serves as the AES-128 key.
  const auto key = Ripemd128::Hash(password);
  std::uint8_t ff[16];
  std::memset(ff, 0xFF, 16);
  // The feedback value F starts as the encryption of an all-0xFF block.
  std::string f = AesBlock(key.data(), ff, true);
  std::string out;
  std::size_t i = 0;
  for (; i + 16 <= plain.size(); i += 16) {
    std::uint8_t x[16];
    for (int k = 0; k < 16; ++k) x[k] = static_cast<std::uint8_t>(plain[i + k] ^ f[k]);
    const std::string c = AesBlock(key.data(), x, true);
    // The feedback is updated with each ciphertext block before the next block is encrypted.
    for (int k = 0; k < 16; ++k) f[k] = static_cast<char>(f[k] ^ c[k]);
    out += c;
  }
  // A tail of up to 15 bytes is xored with the encryption of the current feedback, so the output
  // is as long as the input.
  const std::string pad = AesBlock(key.data(), reinterpret_cast<const std::uint8_t*>(f.data()), true);
  for (std::size_t k = 0; i + k < plain.size(); ++k) out += static_cast<char>(plain[i + k] ^ pad[k]);
  return out;
}

std::string Le(std::uint32_t v) {
  std::string s(4, '\0');
  PutLe32(s, 0, v);
  return s;
}

// Lays out the header field by field. That is 27 bytes of fields and one zero byte up to offset
// 28, then the 100-byte pattern, for 128 bytes. The extra header follows, then each block. 12345
// is put in the block-size field although the blocks have other sizes, so the reader must take the
// sizes from the block headers.
std::string HandMadeContainer(const std::string& password, int mode, const std::vector<std::string>& blocks,
                              const std::string& extra) {
  std::string pattern;
  for (int i = 0; i < 100; ++i) pattern += static_cast<char>((i * 37 + 11) % 256);
  const bool enc = !password.empty();
  std::string c = "AACS" + Le(12345) + Le(crc32(0, reinterpret_cast<const Bytef*>(pattern.data()), 100)) +
                  Le(static_cast<std::uint32_t>(blocks.size())) + Le(0x40600000u);
  c += static_cast<char>(mode);
  c += '\0';
  c += static_cast<char>(enc ? 1 : 0);
  c += Le(static_cast<std::uint32_t>(extra.size()));
  c += '\0';
  c += enc ? Seal(password, pattern) : pattern;
  c += extra;
  for (const auto& plain : blocks) {
    std::string stored = plain;
    // Mode 1 compresses with zlib at level 1; any other mode stores the bytes as they are.
    if (mode == 1) {
      uLongf len = compressBound(plain.size());
      stored.assign(len, '\0');
      compress2(reinterpret_cast<Bytef*>(stored.data()), &len, reinterpret_cast<const Bytef*>(plain.data()),
                plain.size(), 1);
      stored.resize(len);
    }
    // Encryption is applied after compression, while the block CRC is taken over the plain bytes.
    if (enc) stored = Seal(password, stored);
    // The next offset is computed before the block header is appended; its 16 bytes are added
    // explicitly.
    const std::size_t next = c.size() + 16 + stored.size();
    c += Le(static_cast<std::uint32_t>(stored.size())) + Le(static_cast<std::uint32_t>(plain.size())) +
         Le(crc32(0, reinterpret_cast<const Bytef*>(plain.data()), plain.size())) +
         Le(static_cast<std::uint32_t>(next));
    c += stored;
  }
  return c;
}

TEST(ContainerTest, ReadsAContainerMadeByHandFromTheLayout) {
  const std::string text = Text().substr(0, 3333);
  // Blocks of 1500, 1000 and 833 bytes, deliberately unequal.
  const std::vector<std::string> blocks = {text.substr(0, 1500), text.substr(1500, 1000), text.substr(2500)};
  struct Case {
    std::string password;
    int mode;
    std::string extra;
  };
  // Encrypted zlib, encrypted stored blocks with a 5-byte extra header, and plain zlib with a
  // 2-byte extra header.
  for (const Case& c : {Case{"tulsa847woz362kbnfe518hux", 1, ""}, Case{"p", 0, "xyz12"}, Case{"", 1, "ab"}}) {
    const std::string bytes = HandMadeContainer(c.password, c.mode, blocks, c.extra);
    ViewStream raw(bytes);
    TECLStream s(&raw, c.password);
    EXPECT_EQ(ReadAll(s, 1000), text) << c.mode << " " << c.password;
  }
}

TEST(ContainerTest, FlightDataFileOpensContainersWithThePasswordSetting) {
  // The password comes from the General section's setting, falling back to the given default.
  EXPECT_EQ(FlightDataPassword(), Settings::Instance().ReadString("General", "flightdatapassword",
                                                                  "tulsa847woz362kbnfe518hux"));
  const std::string text = Text().substr(0, 1000);
  auto container = OpenFlightDataFile(WriteContainer(text, {7, 0, FlightDataPassword()}));
  EXPECT_EQ(ReadAll(*container), text);
  // Text that is not a container opens as it is.
  auto plain = OpenFlightDataFile(text);
  EXPECT_EQ(ReadAll(*plain), text);
}

// A file read from disk gets the same strict decoding as a download: any damage refuses the whole file, so
// no partial traffic replaces what is loaded.
TEST(ContainerTest, FlightDataFileRefusesDamagedContainersWhole) {
  const std::string text = Text().substr(0, 3500);
  // 3500 bytes in 1000-byte blocks give four blocks.
  const std::string intact = WriteContainer(text, {2, 1000, FlightDataPassword()});
  const auto offsets = BlockOffsets(intact);
  ASSERT_EQ(offsets.size(), 4u);
  struct Case {
    const char* name;
    std::function<std::string()> damage;
    const char* message;
  };
  const Case cases[] = {
      {"bad block",
       [&] {
         std::string b = intact;
         // Flips a stored byte inside block 3; any error message is accepted.
         b[offsets[2] + 16 + 5] ^= 0x5A;
         return b;
       },
       nullptr},
      {"block list cut in a block", [&] { return intact.substr(0, offsets[2] + 20); },
       "Invalid flight data file: the block list is cut short."},
      {"block list cut between blocks", [&] { return intact.substr(0, offsets[3]); },
       "Invalid flight data file: the block list is cut short."},
      {"zero next-block offset",
       [&] {
         std::string b = intact;
         PutLe32(b, offsets[1] + 12, 0);
         return b;
       },
       "Invalid flight data file: the block list is not what the header announces."},
      {"negative block count",
       [&] {
         std::string b = intact;
         PutLe32(b, 12, 0xFFFFFFFFu);
         return b;
       },
       "Invalid flight data file: the block list is not what the header announces."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = MessageOf([&] { OpenFlightDataFile(c.damage()); });
    if (c.message) EXPECT_EQ(message, c.message);
    else EXPECT_NE(message, "(no error)");
  }
  // The undamaged bytes open and read back, so each refusal above comes from its damage.
  EXPECT_EQ(ReadAll(*OpenFlightDataFile(intact)), text);
}

}  // namespace
}  // namespace skyloom
