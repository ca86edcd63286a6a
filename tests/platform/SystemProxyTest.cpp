// The reading rules of the system proxy values and the environment's no_proxy list.
#include <gtest/gtest.h>

#include "platform/SystemProxy.h"

namespace skyloom {
namespace {

using Type = SystemProxyValues::EnableType;

// Builds values whose enable setting is a string, so each case varies only that text and the
// server value.
SystemProxyValues Text(const std::string& enable, std::optional<std::string> server) {
  SystemProxyValues v;
  v.enableType = Type::String;
  v.enableText = enable;
  v.proxyServer = std::move(server);
  return v;
}

TEST(SystemProxyTest, EnableValueByType) {
  struct Case {
    SystemProxyValues values;
    bool enabled;
  };
  // Default-constructed values stand for the other cases. "missing" never gets an enable type,
  // "dword0" keeps its default number and "binaryEmpty" has no bytes, and all three must read as
  // disabled.
  SystemProxyValues dword1, dword0, binary1, binary0, binaryEmpty, missing;
  dword1.enableType = dword0.enableType = Type::Integer;
  dword1.enableNumber = 7;
  binary1.enableType = binary0.enableType = binaryEmpty.enableType = Type::Binary;
  binary1.enableBytes = std::string("\x01\x00", 2);
  // The only nonzero byte comes second, and the case still reads as disabled, so only the first
  // byte decides.
  binary0.enableBytes = std::string("\x00\x01", 2);
  // Every case gets the same server, so the host is "proxy" exactly when the proxy is enabled, and
  // empty when it is disabled even though a server is set.
  for (auto* v : {&dword1, &dword0, &binary1, &binary0, &binaryEmpty, &missing}) v->proxyServer = "proxy:8080";
  const Case cases[] = {
      {Text("Yes", "proxy:8080"), true},      {Text("TRUE", "proxy:8080"), true},
      {Text("enabled", "proxy:8080"), true},  {Text("1", "proxy:8080"), true},
      {Text("0", "proxy:8080"), false},       {Text("No", "proxy:8080"), false},
      {Text("none", "proxy:8080"), false},    {Text("Disabled", "proxy:8080"), false},
      {Text("perhaps", "proxy:8080"), true},  // an unrecognised word enables
      {Text("", "proxy:8080"), true},
      {dword1, true}, {dword0, false}, {binary1, true}, {binary0, false}, {binaryEmpty, false}, {missing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values.enableText);
    const SystemProxy p = ReadSystemProxy(c.values);
    EXPECT_EQ(p.enabled, c.enabled);
    EXPECT_EQ(p.host, c.enabled ? "proxy" : "");
  }
}

TEST(SystemProxyTest, ServerValueGivesHostAndPort) {
  struct Case {
    std::optional<std::string> server;
    std::string host;
    int port;
  };
  // In a "scheme=host:port" list only the http entry counts, matched in any case while the host
  // keeps its own case. Spaces around host and port are trimmed. A missing or non-numeric port
  // gives 0, and a missing or empty server gives an empty host while the proxy stays enabled.
  const Case cases[] = {
      {"ftp=ftp.example:21;http=web.example:3128;https=secure.example:443", "web.example", 3128},
      {"HTTP=Web.Example:80", "Web.Example", 80},
      {"ftp=ftp.example:21;https=secure.example:443", "", 0},  // a list without an http entry: no proxy
      {"plainhost", "plainhost", 0},
      {" spaced : 8080 ", "spaced", 8080},
      {"host:notaport", "host", 0},
      {"", "", 0},
      {std::nullopt, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server.value_or("<missing>"));
    const SystemProxy p = ReadSystemProxy(Text("1", c.server));
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.host, c.host);
    EXPECT_EQ(p.port, c.port);
  }
}

TEST(SystemProxyTest, NoProxyMatchesHostsAndDomains) {
  struct Case {
    const char* host;
    const char* list;
    bool match;
  };
  // Entries are split on commas and may carry spaces. "*" matches every host, and a domain with or
  // without a leading dot matches its subdomains, but only at a dot ("badexample.com" fails). A
  // port on an entry is ignored, and an empty list matches nothing.
  const Case cases[] = {
      {"127.0.0.1", "localhost,127.0.0.1", true},  {"example.com", "*", true},
      {"www.example.com", ".example.com", true},   {"www.example.com", "example.com", true},
      {"badexample.com", "example.com", false},    {"example.com", "example.com:8080", true},
      {"other.org", "example.com, .net", false},   {"host", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " / " + c.list);
    EXPECT_EQ(HostMatchesNoProxy(c.host, c.list), c.match);
  }
  // The scheme, user info, port, path and query are dropped and the host is lowercased; brackets
  // around an IPv6 address are removed.
  EXPECT_EQ(HostOfAddress("http://user:pw@Example.COM:8080/path?q"), "example.com");
  EXPECT_EQ(HostOfAddress("http://[::1]:80/"), "::1");
}

}  // namespace
}  // namespace skyloom
