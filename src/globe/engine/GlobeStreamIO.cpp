/*
 * Out-of-line stream pieces: the error raised whenever a read needs more bytes than remain, and
 * the short string with its one length byte, written and read.
 */
#include "globe/engine/GlobeStreamIO.h"

#include "globe/engine/GlobeTypes.h"

#include <algorithm>

namespace skyloom {

void ThrowGlobeStreamReadError() { throw EGlobeException("Stream read error"); }

void TGlobeStreamWriter::ShortString(std::string_view s) {
  const std::size_t n = std::min<std::size_t>(s.size(), 255);
  out_.push_back(static_cast<char>(n));
  out_.append(s.data(), n);
}

std::string_view TGlobeStreamReader::ShortStringView() {
  const std::size_t n = UInt8();
  // Need throws before the view is made when fewer than n bytes remain.
  const char* p = Need(n);
  return std::string_view(p, n);
}

}  // namespace skyloom
