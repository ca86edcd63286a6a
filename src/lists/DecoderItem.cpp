/*
 * Turns a text pushed by the decoder into the flight it names and a status line. DecoderFlightId
 * cuts the identifier out after the label and normalizes it, and HandleDecoderItem looks it up in
 * the store and words the result. A text naming no flight leaves the outcome ignored, with no
 * record.
 */
#include "lists/DecoderItem.h"

#include "flightdata/FlightStore.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {
constexpr std::string_view kLabel = "Flight id:";
// "Flight id:" is ten characters, so the identifier starts at 11: in "Flight id: BA0123" it is
// BA0123.
constexpr std::size_t kIdOffset = 11;  // the label and one separator character
constexpr std::size_t kIdLength = 6;
}  // namespace

std::string DecoderFlightId(std::string_view text, const ReferenceData* reference) {
  if (TrimView(text).empty()) return {};
  const std::size_t label = text.find(kLabel);
  // An offset at or past the end means nothing follows the separator.
  if (label == std::string_view::npos || label + kIdOffset >= text.size()) return {};
  std::string id = NormalizeFlightNumber(TrimView(text.substr(label + kIdOffset, kIdLength)));
  if (reference) id = reference->AirlineThreeCode(id);
  // An empty identifier would find the first record without one, which is no flight the decoder named.
  return Trim(id);
}

DecoderItemOutcome HandleDecoderItem(std::string_view text, const FlightStore& store, const ReferenceData* reference) {
  DecoderItemOutcome outcome;
  outcome.flightId = DecoderFlightId(text, reference);
  if (outcome.flightId.empty()) return outcome;
  outcome.ignored = false;
  outcome.record = store.IndexOfFlightId(outcome.flightId);
  if (outcome.record == -1) {
    outcome.statusText = "Flight not found";
  } else {
    const int i = outcome.record;
    outcome.statusText = "Flight found. " + outcome.flightId + " (" + store.AircraftType(i) + " from " +
                         store.Origin(i) + " to " + store.Destination(i) + ")";
  }
  return outcome;
}

}  // namespace skyloom
