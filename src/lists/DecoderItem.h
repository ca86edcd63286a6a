#pragma once
// What a text pushed by the ACARS decoder asks for: the flight it names ("Flight id:", one separator, then up
// to six characters), looked up in the store, and the status text that reports it. Pure, so the link, the
// tool and the tests share one rule.
#include <string>
#include <string_view>

namespace skyloom {

class FlightStore;
class ReferenceData;

// The identifier a decoder text names, as the store spells it: the six characters after the label and its
// separator, trimmed, the leading zeros of the flight number removed, and a known two-letter airline code
// widened to three (with `reference`). Empty when the text names no flight: blank, no label, the label at the
// very end, or nothing left of the identifier.
std::string DecoderFlightId(std::string_view text, const ReferenceData* reference);

struct DecoderItemOutcome {
  bool ignored = true;
  std::string flightId;
  int record = -1;          // the flight's line index; -1 when it is not in the store
  std::string statusText;   // "Flight not found", or "Flight found. " with the flight's particulars
};

DecoderItemOutcome HandleDecoderItem(std::string_view text, const FlightStore& store, const ReferenceData* reference);

}  // namespace skyloom
