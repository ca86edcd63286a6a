/*
 * Parses the dBase header in the constructor, first the fixed part and then the field descriptors
 * up to their terminator, leaving the stream at the first record. NextRecord then fills one
 * record-sized buffer, which FieldValue slices by each field's start and length.
 */
#include "globe/engine/ReadDBF.h"

#include "platform/Stream.h"

#include <cstring>

namespace skyloom {
namespace {

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr int kFixedHeader = 32;
constexpr int kDescriptor = 32;

}  // namespace

TDBF::TDBF(Stream& stream) : stream_(stream) {
  stream_.Seek(0, SeekOrigin::Begin);
  unsigned char head[kFixedHeader];
  const std::size_t got = stream_.Read(head, sizeof head);
  // Only version bytes 3 and 0x83 are accepted, and an empty stream fails the same way.
  version_ = got > 0 ? head[0] : 0;
  if (got == 0 || (version_ != 3 && version_ != 0x83)) throw EDBFException("Unsupported DBase III version in Stream");
  if (got < sizeof head) throw EDBFException("DBase header truncated in Stream");
  recordCount_ = Le32(head + 4);
  headerLength_ = Le16(head + 8);
  recordLength_ = Le16(head + 10);
  // The descriptors end with a terminator byte, so a header holds at least one byte beyond the fixed part.
  if (headerLength_ <= kFixedHeader || headerLength_ > stream_.Size())
    throw EDBFException("Invalid DBase header length " + std::to_string(headerLength_) + " in Stream");
  if (recordLength_ < 1) throw EDBFException("Invalid DBase record length 0 in Stream");

  std::vector<unsigned char> area(headerLength_ - kFixedHeader);
  stream_.ReadExact(area.data(), area.size());
  std::size_t off = 0;
  // Field starts count from 1, after the deletion flag, and start always holds where the next
  // field would begin.
  std::uint32_t start = 1;
  while (off < area.size() && area[off] != 0x0D && area[off] != 0) {
    if (off + kDescriptor > area.size()) throw EDBFException("DBase field descriptor past the header in Stream");
    TField field;
    std::memcpy(field.Descriptor, area.data() + off, kDescriptor);
    field.Start = static_cast<std::uint16_t>(start);
    start += field.Length();
    // A field may end exactly at the record's end: record length 11 with one field of length 10
    // gives start 11, which is accepted.
    if (start > recordLength_)
      throw EDBFException("DBase field " + std::to_string(fields_.size()) + " ends past the record in Stream");
    fields_.push_back(field);
    off += kDescriptor;
  }
  // The buffer starts as blanks, so values read before the first NextRecord are empty strings.
  record_.assign(recordLength_, ' ');
  stream_.Seek(headerLength_, SeekOrigin::Begin);
  recordNumber_ = 1;
}

bool TDBF::NextRecord() {
  for (;;) {
    // A short read ends the data, even partway into a record.
    if (stream_.Read(record_.data(), record_.size()) < record_.size()) return false;
    ++recordNumber_;
    // Deleted records still advance RecordNumber.
    if (record_[0] != '*') return true;
  }
}

const TDBF::TField& TDBF::Field(int i) const {
  if (i < 0 || i >= FieldCount()) throw EDBFException("DBase field index " + std::to_string(i) + " out of range");
  return fields_[static_cast<std::size_t>(i)];
}

std::string TDBF::FieldName(int i) const {
  const TField& f = Field(i);
  // strnlen keeps a name that has no zero byte to 11 characters.
  return std::string(f.Descriptor, strnlen(f.Descriptor, 11));
}

std::string TDBF::FieldValue(int i) const {
  const TField& f = Field(i);
  const char* p = record_.data() + f.Start;
  std::size_t b = 0, e = f.Length();
  while (b < e && p[b] == ' ') ++b;
  while (e > b && p[e - 1] == ' ') --e;
  return std::string(p + b, e - b);
}

}  // namespace skyloom
