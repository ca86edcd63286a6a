/*
 * Cleans and encodes the name and address of a mail header. StripHeaderBreaks removes control
 * characters, IsMailAddress checks the shape of an addr-spec, and EncodeHeaderWord turns a UTF-8
 * name into base64 encoded words cut only at character boundaries. MailboxHeader puts those words
 * before the angle-bracketed address.
 */
#include "platform/MailHeaders.h"

#include <algorithm>
#include <cstring>

namespace skyloom {
namespace {

// Padded base64 of 3-byte groups. One leftover byte gives 2 characters and "==", and two leftover
// bytes give 3 characters and "=": "M" becomes "TQ==".
std::string Base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += digits[(v >> 6) & 63];
    out += digits[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Length of the UTF-8 sequence starting with this byte (1 for a stray byte), so no word splits a character.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  // Leads 0xF8 to 0xFF land here and count as stray bytes, like continuation bytes 0x80 to 0xBF
  // below.
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string StripHeaderBreaks(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Tab is dropped along with CR and LF; bytes of 0x80 and above are kept, so UTF-8 passes
    // through.
    if (u < 0x20 || u == 0x7F) continue;
    out += c;
  }
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only spaces are trimmed, from both ends; a text of spaces alone gives an empty result.
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

bool IsMailAddress(const std::string& address) {
  if (address.empty() || address.size() > 254) return false;
  const auto at = address.find('@');
  // Exactly one "@", and not in first place, so the local part is never empty.
  if (at == std::string::npos || at == 0 || address.find('@', at + 1) != std::string::npos) return false;
  for (std::size_t i = 0; i < at; ++i) {
    const auto u = static_cast<unsigned char>(address[i]);
    if (u <= 0x20 || u >= 0x7F || std::strchr("\"(),:;<>[\\]", u)) return false;
  }
  const std::string domain = address.substr(at + 1);
  if (domain.empty() || domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string::npos)
    return false;
  for (char c : domain)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
      return false;
  return true;
}

std::string EncodeHeaderWord(const std::string& utf8) {
  // 75 characters per word: "=?UTF-8?B?" and "?=" leave 63, so 45 bytes (60 base64 characters) per word.
  constexpr std::size_t kBytesPerWord = 45;
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t end = i;
    while (end < utf8.size()) {
      const std::size_t len = SequenceLength(static_cast<unsigned char>(utf8[end]));
      // Example: with 44 bytes taken, a following 3-byte character would make 47 > 45, so the word
      // ends at 44 bytes and the character opens the next word.
      if (end + len - i > kBytesPerWord) break;
      end += len;
    }
    if (end == i) end = std::min(utf8.size(), i + kBytesPerWord);
    if (!out.empty()) out += ' ';
    out += "=?UTF-8?B?" + Base64(utf8.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

// The address is inserted unencoded, which is why it must pass IsMailAddress first.
std::string MailboxHeader(const std::string& name, const std::string& address) {
  if (name.empty()) return "<" + address + ">";
  return EncodeHeaderWord(name) + " <" + address + ">";
}

}  // namespace skyloom
