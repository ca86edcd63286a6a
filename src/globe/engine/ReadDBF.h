#pragma once
// TDBF: a dBase III attribute table read record by record from a stream (the attribute file of a shapefile).
// The stream is not owned. The header is checked against the stream before anything is trusted: a header length
// that cannot hold the fixed part or runs past the data, fields that end beyond the record, or a descriptor that
// the header cannot hold raise EDBFException, so that a damaged table never yields field bytes from outside a
// record.
#include "platform/Error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skyloom {

class Stream;

class EDBFException : public Error {
 public:
  explicit EDBFException(const std::string& message) : Error(message) {}
  const char* Subsystem() const noexcept override { return "dbf"; }
};

class TDBF {
 public:
  // One field descriptor as read (32 bytes: name in the first 11, zero-padded; length at byte 16) and the
  // field's start inside a record (byte 0 of a record is the deletion flag).
  struct TField {
    char Descriptor[32];
    std::uint16_t Start;
    std::uint8_t Length() const { return static_cast<std::uint8_t>(Descriptor[16]); }
  };

  explicit TDBF(Stream& stream);
  TDBF(const TDBF&) = delete;
  TDBF& operator=(const TDBF&) = delete;

  // Reads the next live record: false at the end of the data (a short read); records flagged "*" are skipped.
  bool NextRecord();
  // The descriptor's name: at most 11 characters, up to its first zero byte.
  std::string FieldName(int i) const;
  // The field's bytes in the current record, trimmed of surrounding blanks.
  std::string FieldValue(int i) const;

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TField& Field(int i) const;
  std::uint8_t Version() const { return version_; }
  std::uint32_t RecordCount() const { return recordCount_; }
  std::uint16_t HeaderLength() const { return headerLength_; }
  std::uint16_t RecordLength() const { return recordLength_; }
  // The number of the next record to read (1 at the start; deleted records counted), so the record read last
  // is RecordNumber() - 1.
  std::int32_t RecordNumber() const { return recordNumber_; }

 private:
  Stream& stream_;
  std::uint8_t version_ = 0;
  std::int32_t recordNumber_ = 1;
  std::uint16_t headerLength_ = 0;
  std::uint16_t recordLength_ = 0;
  std::uint32_t recordCount_ = 0;
  std::vector<char> record_;
  std::vector<TField> fields_;
};

}  // namespace skyloom
