#pragma once
// The proxy choice of the preferences: 0 uses the system's proxy, 1 the host, port and credentials below.
#include <string>

namespace skyloom {

struct ProxySettings {
  int options = 0;  // "proxyoptions"
  std::string server;  // "proxyserver"
  std::string port;    // "proxyport", decimal text as typed
  std::string userName;  // "proxyusername"
  std::string password;  // kept by the secret store, never in the settings file
  bool basicAuthentication = true;  // "basicauthetication"
};

// The stored proxy settings of section "General" (the password from the in-memory secret store).
ProxySettings StoredProxySettings();

// The proxy password lives for the run only: it is not written to the settings file.
void SetProxyPassword(const std::string& password);
std::string ProxyPassword();

}  // namespace skyloom
