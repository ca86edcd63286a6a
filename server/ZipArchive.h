#pragma once
// Builds a zip archive in memory.
#include <string>
#include <utility>
#include <vector>

#include "platform/DateTime.h"

namespace skyloom::server {

// Members are (name, bytes), deflated, all stamped with `modified` so that equal input gives equal bytes.
// Throws std::runtime_error when the archive cannot be built.
std::string BuildZipArchive(const std::vector<std::pair<std::string, std::string>>& members, UtcSeconds modified);

}  // namespace skyloom::server
