/*
 * Presents the uncompressed contents of a container as a seekable, read-only stream. LoadHeaders
 * reads the header once, checks the password through the test pattern, and walks the block chain.
 * The result is an index of blocks, each with its file offset, header and starting position in the
 * uncompressed contents. Read maps the current position to a block with BlockAt. LoadBlock then
 * reads, decrypts, decompresses and CRC-checks one block into a buffer that stays cached as
 * loaded_. A stream without the signature, or shorter than a header, has no blocks, and reads from
 * it return nothing. A chain cut short is shortened to its whole blocks, and is repaired in place
 * when the stream is writable.
 */
#include "flightdata/ECLStream.h"

#include <algorithm>
#include <cstring>

#include "flightdata/ContainerCipher.h"
#include "flightdata/ContainerCodec.h"

namespace skyloom {
namespace {

// Grows a scratch buffer without clearing it; its old contents are not kept.
std::uint8_t* Reserve(std::unique_ptr<std::uint8_t[]>& buffer, std::size_t& capacity, std::size_t size) {
  if (capacity < size || !buffer) {
    // At least one byte is allocated, so the returned pointer is never null, even for an empty
    // block.
    buffer.reset(new std::uint8_t[std::max<std::size_t>(size, 1)]);
    capacity = std::max<std::size_t>(size, 1);
  }
  return buffer.get();
}

// Block sizes as the position arithmetic uses them: a block announcing a negative or absurd size holds no
// bytes until it is loaded, which then fails.
std::int64_t Span(const BlockHeader& h) {
  // A size of 0 is sane but spans nothing. A negative or oversized size also spans nothing, yet
  // fails SaneSize, so loading it throws.
  return h.uncompressedSize > 0 && h.uncompressedSize <= container::kMaxBlockSize ? h.uncompressedSize : 0;
}

bool SaneSize(const BlockHeader& h) {
  return h.uncompressedSize >= 0 && h.uncompressedSize <= container::kMaxBlockSize;
}

}  // namespace

TECLStream::TECLStream(Stream* data, std::string password) : data_(data), password_(std::move(password)) {
  if (!data_) throw EContainerError(container_msg::kNoStream);
  LoadHeaders();
}

TECLStream::TECLStream(std::unique_ptr<Stream> data, std::string password)
    : owned_(std::move(data)), data_(owned_.get()), password_(std::move(password)) {
  if (!data_) throw EContainerError(container_msg::kNoStream);
  LoadHeaders();
}

TECLStream::~TECLStream() = default;

void TECLStream::LoadHeaders() {
  const std::int64_t streamSize = data_->Size();
  // Too short to be a container: isContainer_ stays false and the index stays empty.
  if (streamSize < static_cast<std::int64_t>(container::kHeaderSize)) return;
  std::uint8_t raw[container::kHeaderSize];
  data_->Seek(0, SeekOrigin::Begin);
  if (data_->Read(raw, sizeof raw) != sizeof raw || std::memcmp(raw, "AACS", 4) != 0) return;
  isContainer_ = true;
  header_ = ContainerHeader::Parse(raw);

  if (header_.encrypted == 1) {
    if (password_.empty()) throw EContainerError(container_msg::kNoPassword);
    cipher_ = std::make_unique<ContainerCipher>(password_);
    std::uint8_t pattern[container::kTestPatternSize];
    cipher_->Decrypt(header_.testPattern.data(), pattern, sizeof pattern);
    // The writer stores the CRC of the plain pattern. A wrong password decrypts the stored pattern
    // to other bytes, whose CRC differs.
    if (Crc32(pattern, sizeof pattern) != header_.passwordCrc) throw EContainerError(container_msg::kInvalidPassword);
  }

  if (header_.extraLength < 0) {
    // No block list can start before the header ends.
    broken_ = true;
    // With a negative extra length no block is indexed, so the stream reads as empty.
    header_.blockCount = 0;
    return;
  }
  if (header_.blockCount < 0) {
    broken_ = true;
    return;
  }
  std::int64_t pos = static_cast<std::int64_t>(container::kHeaderSize) + header_.extraLength;
  const std::int32_t announced = header_.blockCount;
  bool cut = false;
  for (std::int32_t i = 0; i < announced; ++i) {
    std::uint8_t raw16[container::kBlockHeaderSize];
    // For example, a 200-byte stream and a block header at 190: 190 is greater than 184, so the
    // header is incomplete and the chain counts as cut.
    bool complete = pos <= streamSize - static_cast<std::int64_t>(container::kBlockHeaderSize);
    BlockHeader bh;
    if (complete) {
      data_->Seek(pos, SeekOrigin::Begin);
      complete = data_->Read(raw16, sizeof raw16) == sizeof raw16;
    }
    if (complete) {
      bh = BlockHeader::Parse(raw16);
      // A block whose stored bytes run past the end was cut as well; it could never be read.
      complete = bh.storedSize >= 0 &&
                 bh.storedSize <= streamSize - pos - static_cast<std::int64_t>(container::kBlockHeaderSize);
    }
    if (!complete) {
      cut = true;
      break;
    }
    // start is the running total of the earlier blocks' spans, so block positions increase and
    // BlockAt can search them in order.
    blocks_.push_back({pos, bh, size_});
    size_ += Span(bh);
    // The next header must lie beyond this one, or a hostile list could loop back on itself.
    if (bh.nextOffset < pos + static_cast<std::int64_t>(container::kBlockHeaderSize)) {
      broken_ = i + 1 < announced;
      break;
    }
    pos = bh.nextOffset;
  }
  if (cut) {
    truncated_ = true;
    header_.blockCount = static_cast<std::int32_t>(blocks_.size());
    // The rewritten header carries the reduced block count. SetSize only shrinks: it cuts the
    // stream at the first incomplete block header.
    if (data_->Writable()) {
      // Repair in place: drop the partial block, record the blocks that remain. Never grow the stream.
      if (pos < streamSize) data_->SetSize(pos);
      const std::string fixed = header_.Serialize();
      data_->Seek(0, SeekOrigin::Begin);
      data_->Write(fixed.data(), fixed.size());
    }
  }
}

std::int64_t TECLStream::Seek(std::int64_t offset, SeekOrigin origin) {
  const std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : size_;
  std::int64_t target;
  // A sum past INT64_MAX is clamped there, and a negative target becomes 0. Positions past the end
  // are allowed; BlockAt then finds no block and Read returns 0.
  if (offset > 0 && base > INT64_MAX - offset) {
    target = INT64_MAX;
  } else {
    target = base + offset;
  }
  position_ = std::max<std::int64_t>(target, 0);
  return position_;
}

std::size_t TECLStream::BlockAt(std::int64_t position) const {
  // First block that ends after the position.
  auto it = std::upper_bound(blocks_.begin(), blocks_.end(), position,
                             [](std::int64_t p, const Block& b) { return p < b.start + Span(b.header); });
  // Empty blocks just before it are passed over, unless they announce an impossible size: those must fail.
  auto first = it;
  // Example: blocks with spans 4, 0 and 4 start at 0, 4 and 4. Position 4 first finds the third
  // block, then steps back to the empty second one. If that block announces an impossible size it
  // is chosen, so its load fails instead of being skipped.
  while (first != blocks_.begin() && std::prev(first)->start == position && Span(std::prev(first)->header) == 0)
    --first;
  for (auto b = first; b != it; ++b)
    if (!SaneSize(b->header)) return static_cast<std::size_t>(b - blocks_.begin());
  return static_cast<std::size_t>(it - blocks_.begin());
}

void TECLStream::LoadBlock(std::size_t index) {
  if (index == loaded_) return;
  // Cleared before the work starts, so a failure part way through leaves no block marked as loaded
  // while the buffers hold partial data.
  loaded_ = SIZE_MAX;
  const Block& block = blocks_[index];
  const BlockHeader& h = block.header;
  if (!SaneSize(h)) throw EContainerError(container_msg::kInvalidSize);
  const auto storedSize = static_cast<std::size_t>(h.storedSize);
  const auto plainSize = static_cast<std::size_t>(h.uncompressedSize);

  std::uint8_t* stored = Reserve(stored_, storedCapacity_, storedSize);
  data_->Seek(block.offset + static_cast<std::int64_t>(container::kBlockHeaderSize), SeekOrigin::Begin);
  if (data_->Read(stored, storedSize) != storedSize) throw EContainerError(container_msg::kDecompression);
  if (cipher_) {
    std::uint8_t* clear = Reserve(clear_, clearCapacity_, storedSize);
    cipher_->Decrypt(stored, clear, storedSize);
    stored = clear;
  }
  std::uint8_t* plain = Reserve(plain_, plainCapacity_, plainSize);
  // The output size is the header's uncompressed size. A result of a different length is reported
  // as WrongSize.
  switch (DecompressBlock(header_.mode, stored, storedSize, plain, plainSize)) {
    case DecodeStatus::Ok:
      break;
    case DecodeStatus::WrongSize:
      throw EContainerError(container_msg::kInvalidSize);
    case DecodeStatus::Failed:
      throw EContainerError(container_msg::kDecompression);
  }
  // The CRC covers the decompressed bytes, as the writer computed it over the plain slice.
  if (Crc32(plain, plainSize) != h.crc) throw EContainerError(container_msg::kCrcError);
  loaded_ = index;
}

std::size_t TECLStream::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const std::size_t index = BlockAt(position_);
    if (index >= blocks_.size()) break;
    try {
      LoadBlock(index);
    } catch (const EContainerError&) {
      // Bytes already copied are returned first. The next call starts at the failing block and
      // throws then.
      if (done > 0) return done;
      throw;
    }
    const Block& b = blocks_[index];
    const std::int64_t within = position_ - b.start;
    // Example: span 100, position 30 into the block and 200 bytes still wanted gives 70, and the
    // loop continues with the next block.
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(Span(b.header) - within, static_cast<std::int64_t>(count - done)));
    std::memcpy(out + done, plain_.get() + within, n);
    done += n;
    position_ += static_cast<std::int64_t>(n);
  }
  return done;
}

}  // namespace skyloom
