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

// The cached proxy password that every fetch uses (the download worker included): set on the main thread from
// the secret store, never read from or written to the settings file.
void SetProxyPassword(const std::string& password);
std::string ProxyPassword();

class SecretStore;
class Settings;
inline constexpr const char* kProxyPasswordKey = "proxypassword";

// Once at start, on the main thread: a "proxypassword" left in the settings file by an older version is moved
// into the secret store and erased from the file; then the stored password is cached for the fetch. Returns
// false when the file without the key could not be saved.
bool LoadProxyPassword(SecretStore& store, Settings& settings);
// The password the preferences accepted: into the store and the cache.
void StoreProxyPassword(SecretStore& store, const std::string& password);

}  // namespace skyloom
