#pragma once
// Writing flight data containers ("AACS"): used by the flight data server and by tests; the client only reads.
#include <string>
#include <string_view>

namespace skyloom {

struct ContainerOptions {
  int mode = 7;        // compression mode: 0-9 (see ContainerCodec.h)
  int blockSize = 0;   // uncompressed bytes per block; 0: the mode's default
  std::string password;  // empty: not encrypted
};

// Returns the whole container for data. Throws std::invalid_argument for a mode without a compression method,
// a negative block size or one above 64 MiB, or data that would not fit the format's 32-bit offsets.
std::string WriteContainer(std::string_view data, const ContainerOptions& options);

// The flight data password: setting "flightdatapassword" of section "General", by default the built-in text.
std::string FlightDataPassword();

}  // namespace skyloom
