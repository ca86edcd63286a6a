#pragma once
// Rules on flight identifiers and numbers in text that need no table.
#include <string>
#include <string_view>

namespace skyloom {

// True for identifiers that are registrations (general aviation) or blocked, not an airline code + number.
bool IsGeneralAviationId(std::string_view id);

// Removes the run of zeros that starts at the first digit: "AA0012" becomes "AA12".
std::string NormalizeFlightNumber(std::string_view id);

// A decimal number with "." as separator whatever the locale, blanks around it allowed; throws
// std::invalid_argument when the text is no number.
double DecimalText(std::string_view text);

}  // namespace skyloom
