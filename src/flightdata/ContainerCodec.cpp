/*
 * Maps each mode number to zlib, bzip2, PPM or plain storage, and runs each library's one-shot
 * buffer calls. Decompression must yield exactly the expected size. A stream that ends short, or
 * would run past the buffer, is WrongSize; undecodable input is Failed; running out of memory
 * throws std::bad_alloc. Compression returns a new string trimmed to the compressed length.
 */
#include "flightdata/ContainerCodec.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "flightdata/ContainerError.h"
#include "flightdata/PpmCodec.h"


namespace skyloom {
namespace {

int ZlibLevel(int mode) { return mode == 1 ? 1 : mode == 2 ? 5 : 9; }
int Bzip2Blocks(int mode) { return mode == 7 ? 2 : mode == 8 ? 6 : 9; }
bool IsZlib(int mode) { return mode == 1 || mode == 2 || mode == 5; }
bool IsBzip2(int mode) { return mode == 7 || mode == 8 || mode == 9; }
bool IsPpm(int mode) { return mode == 3 || mode == 4 || mode == 6; }

// Mode 4, and any mode not matched above, gets order 13 with 100 MB.
PpmParams PpmFor(int mode) {
  if (mode == 6) return {2, 10u << 20};
  if (mode == 3) return {5, 25u << 20};
  return {13, 100u << 20};
}

DecodeStatus Inflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
  // zlib counts in uInt, so larger buffers are reported as Failed instead of being truncated by
  // the casts below.
  if (inSize > UINT_MAX || outSize > UINT_MAX) return DecodeStatus::Failed;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw std::bad_alloc();
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = static_cast<uInt>(inSize);
  zs.next_out = out;
  zs.avail_out = static_cast<uInt>(outSize);
  int ret = inflate(&zs, Z_FINISH);
  DecodeStatus status;
  if (ret == Z_STREAM_END) {
    status = zs.total_out == outSize ? DecodeStatus::Ok : DecodeStatus::WrongSize;
  } else if (ret == Z_BUF_ERROR && zs.avail_out == 0) {
    // The buffer is full: either more data would follow, or the stream ends right here.
    Bytef probe;
    // This gives one more byte of room. If the stream ends without using it, the size was exact
    // (Ok). If it takes the byte, the data is longer than outSize (WrongSize). Anything else is
    // Failed.
    zs.next_out = &probe;
    zs.avail_out = 1;
    ret = inflate(&zs, Z_FINISH);
    status = ret == Z_STREAM_END && zs.avail_out == 1 ? DecodeStatus::Ok
             : zs.avail_out == 0                      ? DecodeStatus::WrongSize
                                                      : DecodeStatus::Failed;
  } else {
    status = DecodeStatus::Failed;
  }
  // Releases zlib's state on every path once init has succeeded.
  inflateEnd(&zs);
  return status;
}

DecodeStatus Bunzip(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
  if (inSize > UINT_MAX || outSize > UINT_MAX) return DecodeStatus::Failed;
  unsigned int destLen = static_cast<unsigned int>(outSize);
  const int ret = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out), &destLen,
                                             const_cast<char*>(reinterpret_cast<const char*>(in)),
                                             static_cast<unsigned int>(inSize), 0, 0);
  if (ret == BZ_OK) return destLen == outSize ? DecodeStatus::Ok : DecodeStatus::WrongSize;
  // The output filled up before the stream ended, so the data is longer than outSize.
  if (ret == BZ_OUTBUFF_FULL) return DecodeStatus::WrongSize;
  if (ret == BZ_MEM_ERROR) throw std::bad_alloc();
  return DecodeStatus::Failed;
}

std::string Deflate(std::string_view data, int level) {
  // compressBound is zlib's worst case for this input size, so compress2 always has room; the
  // string is then trimmed to the real length.
  uLongf len = compressBound(static_cast<uLong>(data.size()));
  std::string out(len, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level) != Z_OK)
    throw EContainerError("zlib compression failed");
  out.resize(len);
  return out;
}

std::string Bzip(std::string_view data, int blocks) {
  // bzip2 can grow incompressible data by about 1%, plus its headers.
  unsigned int len = static_cast<unsigned int>(data.size() + data.size() / 100 + 600);
  std::string out(len, '\0');
  if (BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()),
                               static_cast<unsigned int>(data.size()), blocks, 0, 0) != BZ_OK)
    throw EContainerError("bzip2 compression failed");
  out.resize(len);
  return out;
}

}  // namespace

// Taken together, these checks accept exactly modes 0 through 9.
bool IsKnownMode(int mode) { return mode == 0 || IsZlib(mode) || IsBzip2(mode) || IsPpm(mode); }

DecodeStatus DecompressBlock(int mode, const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                             std::size_t outSize) {
  if (mode == 0) {
    // Stored data must already have the expected length; an empty block copies nothing.
    if (inSize != outSize) return DecodeStatus::WrongSize;
    if (outSize) std::copy(in, in + inSize, out);
    return DecodeStatus::Ok;
  }
  if (IsZlib(mode)) return Inflate(in, inSize, out, outSize);
  if (IsBzip2(mode)) return Bunzip(in, inSize, out, outSize);
  if (IsPpm(mode)) return PpmDecompress(PpmFor(mode), in, inSize, out, outSize);
  return DecodeStatus::Failed;
}

std::string CompressBlock(int mode, std::string_view data) {
  // The INT_MAX limit keeps sizes within the uLong and unsigned int casts in Deflate and Bzip.
  if (data.size() > INT_MAX) throw std::invalid_argument("block too large");
  if (mode == 0) return std::string(data);
  if (IsZlib(mode)) return Deflate(data, ZlibLevel(mode));
  if (IsBzip2(mode)) return Bzip(data, Bzip2Blocks(mode));
  if (IsPpm(mode)) return PpmCompress(PpmFor(mode), data);
  throw std::invalid_argument("no compression method for mode " + std::to_string(mode));
}

}  // namespace skyloom
