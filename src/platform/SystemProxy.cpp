#include "platform/SystemProxy.h"

#include <cstdlib>

#include "platform/Text.h"

namespace skyloom {

SystemProxy ReadSystemProxy(const SystemProxyValues& values) {
  SystemProxy out;
  using T = SystemProxyValues::EnableType;
  switch (values.enableType) {
    case T::String: {
      const std::string word = " " + ToLower(values.enableText) + " ";
      out.enabled = true;
      if (std::string(" yes true t enabled 1 ").find(word) != std::string::npos)
        out.enabled = true;
      else if (std::string(" no false f none disabled 0 ").find(word) != std::string::npos)
        out.enabled = false;
      break;
    }
    case T::Integer: out.enabled = values.enableNumber != 0; break;
    case T::Binary: out.enabled = !values.enableBytes.empty() && values.enableBytes[0] != 0; break;
    case T::Missing: break;
  }
  if (!out.enabled || !values.proxyServer) return out;

  std::string server = *values.proxyServer;
  if (server.find('=') != std::string::npos) {
    const std::string lower = ToLower(server);
    const auto at = lower.find("http=");
    if (at == std::string::npos) {
      server.clear();
    } else {
      const auto from = at + 5;
      const auto end = server.find(';', from);
      server = server.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
  }
  if (server.empty()) return out;
  const auto colon = server.find(':');
  if (colon != std::string::npos) {
    out.host = Trim(std::string_view(server).substr(0, colon));
    const auto port = ParseInteger(Trim(std::string_view(server).substr(colon + 1)));
    out.port = port && *port >= 0 && *port <= 65535 ? static_cast<int>(*port) : 0;
  } else {
    out.host = server;
    out.port = 0;
  }
  return out;
}

std::string HostOfAddress(std::string_view address) {
  auto scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find(']');
    return ToLower(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  return ToLower(rest.substr(0, rest.find(':')));
}

bool HostMatchesNoProxy(std::string_view host, std::string_view noProxy) {
  const std::string h = ToLower(host);
  for (auto& raw : Split(noProxy, ',')) {
    std::string entry = ToLower(Trim(raw));
    if (entry.empty()) continue;
    if (entry == "*") return true;
    // A port in the entry is not part of the host match.
    if (entry.front() != '[') {
      if (auto c = entry.find(':'); c != std::string::npos && entry.find(':', c + 1) == std::string::npos)
        entry.resize(c);
    }
    if (entry.front() == '.') entry.erase(0, 1);
    if (h == entry) return true;
    if (h.size() > entry.size() && h.compare(h.size() - entry.size(), entry.size(), entry) == 0 &&
        h[h.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}

std::optional<SystemProxyValues> SystemProxyValuesFromEnvironment(std::string_view address) {
  const char* proxy = std::getenv("http_proxy");
  if (!proxy || !*proxy) proxy = std::getenv("HTTP_PROXY");
  if (!proxy || !*proxy) return std::nullopt;
  const char* noProxy = std::getenv("no_proxy");
  if (!noProxy || !*noProxy) noProxy = std::getenv("NO_PROXY");
  if (noProxy && HostMatchesNoProxy(HostOfAddress(address), noProxy)) return std::nullopt;

  // "http://user:pass@host:port/" -> "host:port": the server value names host and port only.
  std::string_view v = proxy;
  if (auto s = v.find("://"); s != std::string_view::npos) v = v.substr(s + 3);
  v = v.substr(0, v.find('/'));
  if (auto at = v.rfind('@'); at != std::string_view::npos) v = v.substr(at + 1);
  SystemProxyValues values;
  values.enableType = SystemProxyValues::EnableType::String;
  values.enableText = "1";
  values.proxyServer = std::string(v);
  return values;
}

}  // namespace skyloom
