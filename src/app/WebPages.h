#pragma once
// The browser window of the shell: pages open in the desktop's browser. Only http and https addresses are
// opened; values put into an address are percent-encoded, so a typed text can never change its meaning.
#include <QUrl>
#include <string>
#include <utility>
#include <vector>

namespace skyloom {

// `base` with the query items appended (names and values percent-encoded); an invalid address when `base` is
// not an absolute http(s) address.
QUrl WebPageAddress(const std::string& base, const std::vector<std::pair<std::string, std::string>>& query = {});

// Opens an http(s) address in the desktop's browser; false (nothing opened) for any other address.
bool OpenWebPage(const QUrl& address);

// The vendor pages the connection-problem dialog links to.
inline constexpr const char* kUpdatesPage = "https://www.zeltar-systems.com/updates";
inline constexpr const char* kSupportPage = "https://www.zeltar-systems.com/support";

}  // namespace skyloom
