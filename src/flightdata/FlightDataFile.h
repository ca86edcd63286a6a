#pragma once
// Opens the bytes of a flight data file for the loader. A container ("AACS") is decoded whole with the flight
// data password, strictly: a cut or broken block list, a block that fails to decode or data that ends early
// raise EContainerError, so a damaged file never reaches the store, whether it was downloaded or read from
// disk. Anything else is read as plain flight data text.
#include <memory>
#include <string>

#include "platform/Stream.h"

namespace skyloom {

std::unique_ptr<Stream> OpenFlightDataFile(std::string bytes);

// Decodes a flight data container completely and returns the flight data text. Throws EContainerError when the
// bytes are no container, the block list is cut short or ends before its announced count, or any block fails.
// The password is built in and right, so a failed password check means a damaged header, and the message says
// so (with the container's own text).
std::string DecodeFlightDataContainer(std::string bytes);

}  // namespace skyloom
