/*
 * Splits a decoded flight plan reply at commas and picks the identifier, route and plan text by
 * position.
 */
#include "flightdata/FlightPlanReply.h"

#include "platform/Text.h"

namespace skyloom {

FlightPlanReply ParseFlightPlanReply(std::string_view decoded) {
  FlightPlanReply reply;
  if (decoded.find("not available") != std::string_view::npos) return reply;
  std::vector<std::string> items = Split(decoded, ',');
  if (items.size() < 3) return reply;
  for (auto& item : items) item = Trim(item);
  reply.available = true;
  reply.flightId = items[0];
  reply.route = items[2];
  const std::string& last = items[items.size() - 1];
  // "a,b,c" gives plan text "c", and "a,b,c," also gives "c", taken from the item before the empty
  // last one.
  reply.planText = !last.empty() ? last : items[items.size() - 2];
  return reply;
}

}  // namespace skyloom
