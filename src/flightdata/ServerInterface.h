#pragma once
// Everything the client says to the flight data server and how it reads the replies: one place that builds
// every request address and decodes the scrambled replies.
#include <string>
#include <string_view>

namespace skyloom {

inline constexpr const char* kProgVers = "QVTR810";
inline constexpr const char* kDefaultScriptAddress = "http://127.0.0.1:8730/cgi-bin/QVTR_SV/QVTR_SV_user.dll";
inline constexpr const char* kScriptPath = "/cgi-bin/QVTR_SV/QVTR_SV_user.dll";
inline constexpr const char* kReplyStartMarker = "<KVORTSTART>";
inline constexpr const char* kReplyEndMarker = "<KVORTEND>";
// Decoding adds this to every byte of a scrambled reply (modulo 256); the server subtracts it.
inline constexpr int kReplyOffset = 23;

// Request addresses. Values are placed in the query with blanks as "+" and the characters that would change
// the query's structure (&, #, %, +, =, ;, controls, non-ASCII) percent-encoded.
class ServerRequests {
 public:
  ServerRequests() = default;
  ServerRequests(std::string scriptAddress, std::string accountEmail)
      : scriptAddress_(std::move(scriptAddress)), accountEmail_(std::move(accountEmail)) {}

  const std::string& ScriptAddress() const { return scriptAddress_; }
  const std::string& AccountEmail() const { return accountEmail_; }
  void SetScriptAddress(std::string a) { scriptAddress_ = std::move(a); }
  void SetAccountEmail(std::string e) { accountEmail_ = std::move(e); }

  std::string FlightDataCheck(int requestType) const;
  std::string BlockedList() const;
  std::string Metar(std::string_view airportCode) const;
  std::string MetarDecoded(std::string_view airportCode) const;
  std::string FlightPlan(std::string_view flightId, std::string_view origin) const;
  std::string Location() const;

 private:
  std::string scriptAddress_ = kDefaultScriptAddress;
  std::string accountEmail_;
};

std::string EncodeQueryValue(std::string_view value);

// Adds the reply offset to every byte, then removes every start and end marker.
std::string DecodeReply(std::string_view scrambled);
// The server side: wraps the text in the markers and subtracts the offset from every byte.
std::string EncodeReply(std::string_view text);
// Removes every start and end marker.
void RemoveReplyMarkers(std::string& text);

}  // namespace skyloom
