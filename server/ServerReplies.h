#pragma once
// The texts of the on-demand replies: weather reports, flight plans and the caller's location. Replies are
// built unscrambled; the service scrambles those the client decodes.
#include <string>

#include "server/TrafficModel.h"

namespace skyloom::server {

// The raw report of a known airport (ICAO or IATA code) at time t; "Not Found" for an unknown airport.
std::string MetarReply(const ReferenceData& ref, std::uint64_t seed, const std::string& code, UtcSeconds t);
// The same report decoded into plain lines separated by line feeds; "Not Found" for an unknown airport.
std::string MetarDecodedReply(const ReferenceData& ref, std::uint64_t seed, const std::string& code, UtcSeconds t);

// "," separated items: identifier, origin-destination, route, aircraft type, cruise level, cruise speed, a
// one-line summary, the filed plan. "Flight plan not available" when the flight is not in the air traffic at
// time t (blocked flights never have one).
std::string FlightPlanReply(const TrafficModel& model, const std::string& flightId, const std::string& origin,
                            UtcSeconds t);

// A route coordinate: degrees and minutes of latitude, N or S, of longitude, E or W ("4530N07345W").
std::string RouteCoordinate(LatLon p);

// "OK" then ";"-separated fields: the caller's address, country, region, city, postal code, latitude,
// longitude, time zone (latitude is field 6 and longitude field 7, counted from 0 with "OK").
std::string LocationReply(const ReferenceData& ref, LatLon where, const std::string& address);

}  // namespace skyloom::server
