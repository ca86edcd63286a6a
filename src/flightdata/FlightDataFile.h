#pragma once
// Opens the bytes of a flight data file for the loader: a container ("AACS") is opened with the flight data
// password setting, anything else is read as plain flight data text. Opening a container raises
// EContainerError when its password check fails.
#include <memory>
#include <string>

#include "platform/Stream.h"

namespace skyloom {

std::unique_ptr<Stream> OpenFlightDataFile(std::string bytes);

}  // namespace skyloom
