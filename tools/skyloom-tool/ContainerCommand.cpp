// skyloom-tool container info FILE [--password P]
// skyloom-tool container decode FILE [--password P] [-o OUT]
// skyloom-tool container encode --mode M [--block-size N] [--password P] IN -o OUT
// The password defaults to the flight data password setting; --password "" means none (encode: no encryption).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "flightdata/ContainerCodec.h"
#include "flightdata/ContainerFormat.h"
#include "flightdata/ContainerWriter.h"
#include "flightdata/ECLStream.h"
#include "platform/AppPaths.h"

namespace skyloom::tool {
namespace {

// An absent password means the flight data password setting, while an empty one means no password.
// An absent mode makes encode fail.
struct Options {
  std::optional<std::string> password;
  std::string output;
  std::optional<int> mode;
  std::optional<int> blockSize;
  std::vector<std::string> files;
};

// The whole text must be a base-10 number: "12x" stops after 2 characters and fails. stol throws
// when there are no digits or the value is out of range; that is caught and returns false. Values
// outside 32 bits are rejected.
bool ParseInt(const std::string& text, int& value) {
  try {
    std::size_t used = 0;
    const long v = std::stol(text, &used, 10);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Returns an error text, or empty when the arguments parse.
std::string ParseOptions(const Args& args, Options& o) {
  // Options may appear before or after operands, and a repeated option replaces its earlier value.
  // A lone "-" is taken as an operand.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--password") {
      if (!hasValue) return "--password needs a value";
      o.password = args[++i];
    } else if (a == "-o") {
      if (!hasValue) return "-o needs a file name";
      o.output = args[++i];
    } else if (a == "--mode" || a == "--block-size") {
      int v = 0;
      // The value is checked before it is consumed, so a bad number never advances past the
      // following argument.
      if (!hasValue || !ParseInt(args[i + 1], v)) return a + " needs a whole number";
      ++i;
      (a == "--mode" ? o.mode : o.blockSize) = v;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else {
      o.files.push_back(a);
    }
  }
  return {};
}

std::string Hex32(std::uint32_t v) {
  char buf[16];
  // "0x" plus 8 hex digits and the terminator need 11 bytes, within the 16-byte buffer.
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

int Info(const Options& o) {
  if (o.files.size() != 1) return Fail("usage: container info FILE [--password P]");
  std::string bytes;
  if (std::string error = ReadArgFile(o.files[0], bytes); !error.empty()) return Fail(error);
  if (bytes.size() < container::kHeaderSize || !HasContainerSignature(bytes))
    return Fail("'" + o.files[0] + "' is not a flight data container");
  // The header and block list as written; the password is only checked against the test pattern.
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const ContainerHeader h = ContainerHeader::Parse(b);
  std::string out;
  out += "signature\tAACS\n";
  out += "block size\t" + std::to_string(h.blockSize) + "\n";
  out += "password crc\t" + Hex32(h.passwordCrc) + "\n";
  out += "blocks\t" + std::to_string(h.blockCount) + "\n";
  out += "format mark\t" + Hex32(h.formatMark) + "\n";
  out += "mode\t" + std::to_string(h.mode) + (IsKnownMode(h.mode) ? "" : " (no method)") + "\n";
  out += "encrypted\t" + std::to_string(h.encrypted) + "\n";
  out += "extra header bytes\t" + std::to_string(h.extraLength) + "\n";
  out += "file size\t" + std::to_string(bytes.size()) + "\n";
  // Blocks start after the fixed header and the extra header bytes. A negative extra length counts
  // as 0.
  std::int64_t pos = static_cast<std::int64_t>(container::kHeaderSize) + std::max(h.extraLength, 0);
  std::int64_t total = 0;
  int listed = 0;
  for (int i = 0; i < h.blockCount; ++i) {
    // Listing stops when not even a block header fits in the rest of the file.
    if (pos + static_cast<std::int64_t>(container::kBlockHeaderSize) > static_cast<std::int64_t>(bytes.size())) {
      out += "block " + std::to_string(i) + "\tcut off at offset " + std::to_string(pos) + "\n";
      break;
    }
    const BlockHeader bh = BlockHeader::Parse(b + pos);
    // The stored data is taken to follow a 16-byte block header. For example, pos 64 and stored
    // 100 in a 170-byte file give 180 > 170, so the block is incomplete.
    const bool complete = bh.storedSize >= 0 && pos + 16 + bh.storedSize <= static_cast<std::int64_t>(bytes.size());
    out += "block " + std::to_string(i) + "\toffset " + std::to_string(pos) + "\tstored " +
           std::to_string(bh.storedSize) + "\tuncompressed " + std::to_string(bh.uncompressedSize) + "\tcrc " +
           Hex32(bh.crc) + "\tnext " + std::to_string(bh.nextOffset) + (complete ? "" : "\tincomplete") + "\n";
    // The total includes the last listed block even when it is incomplete.
    total += bh.uncompressedSize;
    ++listed;
    // Walking stops unless the next offset lies past this block's header, which also prevents an
    // endless loop.
    if (!complete || bh.nextOffset < pos + 16) break;
    pos = bh.nextOffset;
  }
  out += "uncompressed size\t" + std::to_string(total) + " in " + std::to_string(listed) + " blocks\n";
  // Only encrypted containers get a password line. Constructing the stream either succeeds or
  // throws EContainerError with the reason, which is printed instead.
  if (h.encrypted == 1) {
    ViewStream raw(bytes);
    try {
      TECLStream s(&raw, o.password ? *o.password : FlightDataPassword());
      out += "password\taccepted\n";
    } catch (const EContainerError& e) {
      out += std::string("password\t") + e.what() + "\n";
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

// Writes what the decoding stream reads (for a cut block list, the complete blocks before the cut, as the stream
// repairs it; up to the first block that fails) and names every damage on standard error: exit code 2 whenever
// the container was damaged, so a script cannot take partial data for the whole.
int Decode(const Options& o) {
  if (o.files.size() != 1) return Fail("usage: container decode FILE [--password P] [-o OUT]");
  std::string bytes;
  if (std::string error = ReadArgFile(o.files[0], bytes); !error.empty()) return Fail(error);
  if (bytes.size() < container::kHeaderSize || !HasContainerSignature(bytes))
    return Fail("'" + o.files[0] + "' is not a flight data container");
  // A read-only view: decoding never repairs the file on disk.
  ViewStream raw(bytes);
  std::string text;
  std::vector<std::string> damage;
  try {
    // A container the stream cannot open fails at once with no output written.
    TECLStream s(&raw, o.password ? *o.password : FlightDataPassword());
    // The header is parsed again to compare the counts it announces with what the stream found.
    const ContainerHeader announced = ContainerHeader::Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    if (s.WasTruncated())
      damage.push_back("the block list is cut short after block " + std::to_string(s.Blocks().size()) + " of " +
                       std::to_string(announced.blockCount));
    if (s.BlockListBroken()) {
      if (announced.extraLength < 0)
        damage.push_back("the header announces a negative extra length (" + std::to_string(announced.extraLength) +
                         ")");
      else if (announced.blockCount < 0)
        damage.push_back("the header announces a negative block count (" + std::to_string(announced.blockCount) +
                         ")");
      else
        damage.push_back("the block list ends after block " + std::to_string(s.Blocks().size()) + " of " +
                         std::to_string(announced.blockCount) + ": its next-block offset does not lead forward");
    }
    // Reads in 64 KiB chunks. A read error ends the loop, and the text read so far is kept.
    char buf[1 << 16];
    try {
      while (std::size_t n = s.Read(buf, sizeof buf)) text.append(buf, n);
    } catch (const EContainerError&) {
      // Named block by block below.
    }
    // Each block is tried on its own, so every damaged one is named, not only the first a read meets.
    for (std::size_t i = 0; i < s.Blocks().size(); ++i) {
      try {
        s.VerifyBlock(i);
      } catch (const EContainerError& e) {
        damage.push_back("block " + std::to_string(i) + ": " + e.what());
      }
    }
  } catch (const EContainerError& e) {
    return Fail(e.what());
  }
  // An empty name or "-" writes to standard output. The data is written even when the container is
  // damaged, and the damage list follows on standard error.
  if (o.output.empty() || o.output == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  } else if (!WriteFileAtomic(o.output, text)) {
    return Fail("cannot write '" + o.output + "'");
  }
  for (const std::string& d : damage) std::fprintf(stderr, "skyloom-tool: damaged container: %s\n", d.c_str());
  return damage.empty() ? 0 : 2;
}

int Encode(const Options& o) {
  // Needs exactly one input file, an output name and a mode.
  if (o.files.size() != 1 || o.output.empty() || !o.mode)
    return Fail("usage: container encode --mode M [--block-size N] [--password P] IN -o OUT");
  if (!IsKnownMode(*o.mode)) return Fail("mode " + std::to_string(*o.mode) + " has no compression method (0-9)");
  // An absent block size passes 0 to WriteContainer; a given one must be between 1 and
  // kMaxBlockSize.
  if (o.blockSize && (*o.blockSize <= 0 || *o.blockSize > container::kMaxBlockSize))
    return Fail("block size must be between 1 and " + std::to_string(container::kMaxBlockSize));
  std::string data;
  if (std::string error = ReadArgFile(o.files[0], data); !error.empty()) return Fail(error);
  const std::string bytes =
      WriteContainer(data, {*o.mode, o.blockSize.value_or(0), o.password ? *o.password : FlightDataPassword()});
  if (!WriteFileAtomic(o.output, bytes)) return Fail("cannot write '" + o.output + "'");
  return 0;
}

int RunContainer(const Args& args) {
  const char* usage =
      "usage: container info FILE [--password P] | container decode FILE [--password P] [-o OUT] | "
      "container encode --mode M [--block-size N] [--password P] IN -o OUT";
  if (args.empty()) return Fail(usage);
  Options o;
  // Options are parsed before the subcommand is checked. An unknown subcommand with a bad option
  // therefore reports the option error, prefixed with the subcommand.
  if (std::string error = ParseOptions(Args(args.begin() + 1, args.end()), o); !error.empty())
    return Fail("container " + args[0] + ": " + error);
  if (args[0] == "info") return Info(o);
  if (args[0] == "decode") return Decode(o);
  if (args[0] == "encode") return Encode(o);
  return Fail(usage);
}

// Registers the command during static initialisation under the name "container".
Registrar reg({"container",
               "container info FILE [--password P] | decode FILE [--password P] [-o OUT] | encode --mode M [--block-size N] "
               "[--password P] IN -o OUT",
               RunContainer});

}  // namespace
}  // namespace skyloom::tool
