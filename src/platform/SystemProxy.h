#pragma once
// The proxy the rest of the system uses when the user chose "Use Internet Explorer Proxy Settings": read from
// the two values "ProxyEnable" and "ProxyServer" of the system's proxy configuration. On Linux those values
// come from the environment (http_proxy / HTTP_PROXY, with no_proxy honoured), but they are read by the same
// rules, so a value that would enable or disable the proxy there does the same here.
#include <optional>
#include <string>
#include <string_view>

namespace skyloom {

// The raw "ProxyEnable" and "ProxyServer" values as the configuration holds them.
struct SystemProxyValues {
  enum class EnableType { Missing, String, Integer, Binary };
  EnableType enableType = EnableType::Missing;
  std::string enableText;    // String
  long long enableNumber = 0;  // Integer
  std::string enableBytes;   // Binary
  std::optional<std::string> proxyServer;
};

struct SystemProxy {
  bool enabled = false;
  std::string host;
  int port = 0;
};

// Applies the reading rules to the values (always succeeds).
SystemProxy ReadSystemProxy(const SystemProxyValues& values);

// The values the environment gives for a request to `address`: none when no http proxy is set or when the
// address's host is covered by no_proxy.
std::optional<SystemProxyValues> SystemProxyValuesFromEnvironment(std::string_view address);

// Whether `host` matches a no_proxy list ("*", exact names, ".suffix" or "suffix" domain matches).
bool HostMatchesNoProxy(std::string_view host, std::string_view noProxy);

// The host of an absolute address (without user, port and brackets), lower case.
std::string HostOfAddress(std::string_view address);

}  // namespace skyloom
