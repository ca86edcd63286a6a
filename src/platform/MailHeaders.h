#pragma once
// What a user types into a mail's header fields is outside input: line breaks are taken out (no header can be
// added through a name or an address), addresses are checked, and names travel encoded (RFC 2047).
#include <string>

namespace skyloom {

// The text without CR, LF and other control characters, trimmed.
std::string StripHeaderBreaks(const std::string& text);

// A plain addr-spec: one "@", a non-empty local part of printable characters without blanks, quotes, brackets,
// commas, colons or semicolons, and a domain of letters, digits, "-" and "." (no empty label). At most 254
// characters.
bool IsMailAddress(const std::string& address);

// An RFC 2047 encoded word ("=?UTF-8?B?...?=") of the text, split into words of at most 75 characters joined
// by blanks (never a line break); empty for an empty text.
std::string EncodeHeaderWord(const std::string& utf8);

// "<encoded name> <address>", or "<address>" alone for an empty name. The address must be checked first.
std::string MailboxHeader(const std::string& name, const std::string& address);

}  // namespace skyloom
