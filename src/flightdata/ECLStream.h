#pragma once
// The decoding stream of the flight data container: opened for reading over the downloaded bytes with the
// flight data password, it reads as the uncompressed flight data text. Blocks are decrypted and decompressed
// when a read reaches them; the last one loaded is kept.
//
// Failures raise EContainerError with the fixed texts of ContainerError.h. A stream that is not a container
// (shorter than the header, or without the "AACS" signature) reads as empty. A block list cut short is
// repaired in place when the underlying stream is writable: the stream is cut after the last complete block
// and the header's block count corrected.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flightdata/ContainerError.h"
#include "flightdata/ContainerFormat.h"
#include "platform/Stream.h"

namespace skyloom {

class ContainerCipher;

class TECLStream : public Stream {
 public:
  struct Block {
    std::int64_t offset = 0;  // of the block header in the underlying stream
    BlockHeader header;
    std::int64_t start = 0;  // first uncompressed byte of the block
  };

  // Opens data (not owned; must outlive this object) for reading.
  TECLStream(Stream* data, std::string password);
  // Opens data for reading and keeps it.
  TECLStream(std::unique_ptr<Stream> data, std::string password);
  ~TECLStream() override;

  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return position_; }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  // Reads across blocks. A block that fails to load raises its error unless bytes were already copied by
  // this call: those are returned, and the next read raises the error.
  std::size_t Read(void* buffer, std::size_t count) override;

  bool IsContainer() const { return isContainer_; }
  const ContainerHeader& Header() const { return header_; }
  const std::vector<Block>& Blocks() const { return blocks_; }
  // True when opening found the block list cut short (and repaired a writable stream).
  bool WasTruncated() const { return truncated_; }
  // True when the block list cannot be what the header announces: a negative block count or extra header
  // length, or a block before the last announced one naming a next-block offset that does not lie beyond its
  // own header (zero, or pointing back), so that the list ends short of its count.
  bool BlockListBroken() const { return broken_; }
  // Loads block `index` (decrypting, decompressing, checking its CRC) and raises its error if it fails; lets a
  // diagnosis name every damaged block, not only the first one a read meets.
  void VerifyBlock(std::size_t index) { LoadBlock(index); }

 private:
  void LoadHeaders();
  void LoadBlock(std::size_t index);
  std::size_t BlockAt(std::int64_t position) const;  // blocks_.size() when beyond the data

  std::unique_ptr<Stream> owned_;
  Stream* data_;
  std::string password_;
  std::unique_ptr<ContainerCipher> cipher_;
  bool isContainer_ = false;
  bool truncated_ = false;
  bool broken_ = false;
  ContainerHeader header_;
  std::vector<Block> blocks_;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;

  // The loaded block and the buffers reused from block to block.
  std::size_t loaded_ = SIZE_MAX;
  std::unique_ptr<std::uint8_t[]> plain_;
  std::size_t plainCapacity_ = 0;
  std::unique_ptr<std::uint8_t[]> stored_;
  std::size_t storedCapacity_ = 0;
  std::unique_ptr<std::uint8_t[]> clear_;
  std::size_t clearCapacity_ = 0;
};

}  // namespace skyloom
