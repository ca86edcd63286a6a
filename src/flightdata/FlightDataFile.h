#pragma once
// Opens the bytes of a flight data file for the loader: a container ("AACS") is opened with the flight data
// password, anything else is read as plain flight data text.
#include <memory>
#include <string>

#include "platform/Stream.h"

namespace skyloom {

std::unique_ptr<Stream> OpenFlightDataFile(std::string bytes);

}  // namespace skyloom
