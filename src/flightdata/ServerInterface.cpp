/*
 * Builds the query addresses the client sends to the flight data server script and reads its
 * scrambled replies. Each request joins the script address, a fixed query key, the program version
 * and the user's values; the values pass through EncodeQueryValue first. DecodeReply shifts every
 * byte up by kReplyOffset and strips the markers, while EncodeReply adds the markers and shifts
 * down. DecodeReply(EncodeReply(t)) gives t back as long as t holds no marker text.
 */
#include "flightdata/ServerInterface.h"

#include "platform/Text.h"

namespace skyloom {

// Percent-encoding a literal '+' as %2B keeps it from being read back as a blank. For example, "a
// b&c" becomes "a+b%26c" and the byte 0xC3 becomes "%C3".
std::string EncodeQueryValue(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // This reserves only the input length, so a value with many encoded bytes (three characters
  // each) still grows the string.
  out.reserve(value.size());
  for (char ch : value) {
    // Working on the unsigned byte makes bytes above 0x7F compare as large rather than negative,
    // and keeps c >> 4 within the 16 hex digits.
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out += '+';
    } else if (c < 0x20 || c >= 0x7F || c == '&' || c == '#' || c == '%' || c == '+' || c == '=' || c == ';') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// requestType is written as plain decimal, so a later check sends "&Type=1".
std::string ServerRequests::FlightDataCheck(int requestType) const {
  std::string q = scriptAddress_ + "?usgetfile=0&USemail=" + EncodeQueryValue(accountEmail_) +
                  "&Type=" + std::to_string(requestType) + "&ProgVers=" + kProgVers + "&ReqNexrad=0" + "&ReqCloud=0";
  // Blanks anywhere in the assembled address (the script address included) become "+".
  for (auto& c : q)
    if (c == ' ') c = '+';
  return q;
}

// Unlike FlightDataCheck, this request does not turn blanks in the script address into "+".
std::string ServerRequests::BlockedList() const {
  return scriptAddress_ + "?UsGetBlockedList=0&USemail=" + EncodeQueryValue(accountEmail_) + "&ProgVers=" + kProgVers;
}

// The airport code is encoded but not trimmed here; RefreshMetar trims it before calling.
std::string ServerRequests::Metar(std::string_view airportCode) const {
  return scriptAddress_ + "?usweather=metar&value=" + EncodeQueryValue(airportCode);
}

std::string ServerRequests::MetarDecoded(std::string_view airportCode) const {
  return scriptAddress_ + "?usweather=metardecoded&value=" + EncodeQueryValue(airportCode);
}

std::string ServerRequests::FlightPlan(std::string_view flightId, std::string_view origin) const {
  // All three user values are encoded; the email key is lower-case "usemail" here, while the other
  // requests send "USemail".
  return scriptAddress_ + "?usgetflightplan=0&usemail=" + EncodeQueryValue(accountEmail_) +
         "&fnumber=" + EncodeQueryValue(flightId) + "&forg=" + EncodeQueryValue(origin) + "&ProgVers=" + kProgVers;
}

std::string ServerRequests::Location() const { return scriptAddress_ + "?usgetipinfo=0"; }

// Every occurrence anywhere in the text is removed, not only a leading start marker and a trailing
// end marker.
void RemoveReplyMarkers(std::string& text) {
  ReplaceAll(text, kReplyStartMarker, "");
  ReplaceAll(text, kReplyEndMarker, "");
}

std::string DecodeReply(std::string_view scrambled) {
  std::string out(scrambled);
  // The sum is cut back to one byte, so it wraps modulo 256: a scrambled byte 250 plus 23 gives
  // 273, which becomes 17.
  for (auto& c : out) c = static_cast<char>(static_cast<unsigned char>(c) + kReplyOffset);
  // The markers are removed only after the shift, because the scrambled bytes do not match the
  // marker text before it.
  RemoveReplyMarkers(out);
  return out;
}

std::string EncodeReply(std::string_view text) {
  std::string out = std::string(kReplyStartMarker) + std::string(text) + kReplyEndMarker;
  // The shift runs after wrapping, so the markers are scrambled too; for example, 'A' (65) is sent
  // as 42.
  for (auto& c : out) c = static_cast<char>(static_cast<unsigned char>(c) - kReplyOffset);
  return out;
}

}  // namespace skyloom
