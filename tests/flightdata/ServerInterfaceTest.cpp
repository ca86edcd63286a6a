/*
 * Checks the request addresses that ServerRequests builds from a base address and an e-mail. It
 * also checks that values are escaped so they cannot add query parameters, that EncodeReply and
 * DecodeReply invert each other, and that DecodeReply drops the start and end markers wherever
 * they stand.
 */
#include <gtest/gtest.h>

#include "flightdata/ServerInterface.h"

using namespace skyloom;

TEST(ServerRequests, AddressesOfEveryRequest) {
  // The space in the e-mail is expected as '+' in every address that carries it, while '@' stays
  // as written.
  ServerRequests s("http://host:1/cgi-bin/QVTR_SV/QVTR_SV_user.dll", "jane doe@example.com");
  EXPECT_EQ(s.FlightDataCheck(0),
            "http://host:1/cgi-bin/QVTR_SV/QVTR_SV_user.dll?usgetfile=0&USemail=jane+doe@example.com&Type=0"
            "&ProgVers=QVTR810&ReqNexrad=0&ReqCloud=0");
  // Only the type argument changes between calls, so finding "&Type=1&" is enough for the second
  // case.
  EXPECT_NE(s.FlightDataCheck(1).find("&Type=1&"), std::string::npos);
  EXPECT_EQ(s.BlockedList(),
            "http://host:1/cgi-bin/QVTR_SV/QVTR_SV_user.dll?UsGetBlockedList=0&USemail=jane+doe@example.com"
            "&ProgVers=QVTR810");
  EXPECT_EQ(s.Metar("KJFK"), "http://host:1/cgi-bin/QVTR_SV/QVTR_SV_user.dll?usweather=metar&value=KJFK");
  EXPECT_EQ(s.MetarDecoded("EGLL"),
            "http://host:1/cgi-bin/QVTR_SV/QVTR_SV_user.dll?usweather=metardecoded&value=EGLL");
  EXPECT_EQ(s.FlightPlan("BAW117", "EGLL"),
            "http://host:1/cgi-bin/QVTR_SV/QVTR_SV_user.dll?usgetflightplan=0&usemail=jane+doe@example.com"
            "&fnumber=BAW117&forg=EGLL&ProgVers=QVTR810");
  EXPECT_EQ(s.Location(), "http://host:1/cgi-bin/QVTR_SV/QVTR_SV_user.dll?usgetipinfo=0");
}

TEST(ServerRequests, ValuesCannotAddQueryParameters) {
  // '&', '=' and '#' in a value are expected as %26, %3D and %23, so the value stays one parameter
  // and no fragment begins.
  ServerRequests s("http://h/x.dll", "a&Type=9#");
  const std::string q = s.FlightDataCheck(0);
  EXPECT_EQ(q, "http://h/x.dll?usgetfile=0&USemail=a%26Type%3D9%23&Type=0&ProgVers=QVTR810&ReqNexrad=0&ReqCloud=0");
  EXPECT_EQ(s.Metar("EG&x=1"), "http://h/x.dll?usweather=metar&value=EG%26x%3D1");
}

TEST(ReplyDecoding, RoundTripAndMarkers) {
  const std::string text = "0 ready - http://h/f/2026.txt.ant\r\n\r\nline3\r\nline4 \xE9\xFF";
  const std::string scrambled = EncodeReply(text);
  // The 22 extra bytes equal the lengths of <KVORTSTART> (12) and <KVORTEND> (10), and the first
  // scrambled byte is '<' lowered by 23.
  EXPECT_EQ(scrambled.size(), text.size() + 22);
  EXPECT_EQ(static_cast<unsigned char>(scrambled[0]), static_cast<unsigned char>('<' - 23));
  EXPECT_EQ(DecodeReply(scrambled), text);
  // Every marker goes, wherever it stands.
  std::string plain = "a<KVORTEND>b<KVORTSTART>c";
  // Builds scrambled input by hand: each byte is lowered by 23, wrapping through unsigned char.
  std::string raw;
  for (char c : plain) raw += static_cast<char>(static_cast<unsigned char>(c) - 23);
  EXPECT_EQ(DecodeReply(raw), "abc");
  // Empty input is expected to give empty output, not a failure.
  EXPECT_EQ(DecodeReply(""), "");
}
