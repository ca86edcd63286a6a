/*
 * Keeps a mutex-guarded process-wide copy of the proxy password that fetches on any thread read.
 * At start it is loaded from the secret store after any copy left in the settings file is moved
 * there. StoredProxySettings joins that cache with the proxy keys of section General.
 */
#include "platform/ProxySettings.h"

#include <mutex>

#include "platform/SecretStore.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {
std::mutex g_passwordMutex;
std::string g_password;
}  // namespace

void SetProxyPassword(const std::string& password) {
  std::lock_guard<std::mutex> lock(g_passwordMutex);
  g_password = password;
}

std::string ProxyPassword() {
  std::lock_guard<std::mutex> lock(g_passwordMutex);
  return g_password;
}

bool LoadProxyPassword(SecretStore& store, Settings& settings) {
  // The move comes before the read, so a password just taken from the file is the one cached. The
  // return value reports only the save of the file, and the cache is set either way.
  const bool saved = MoveSecretFromSettings(store, settings, kProxyPasswordKey);
  SetProxyPassword(store.Read(kProxyPasswordKey));
  return saved;
}

void StoreProxyPassword(SecretStore& store, const std::string& password) {
  store.Write(kProxyPasswordKey, password);
  SetProxyPassword(password);
}

ProxySettings StoredProxySettings() {
  const Settings& s = Settings::Instance();
  ProxySettings p;
  p.options = static_cast<int>(s.ReadInteger(setting::kGeneral, "proxyoptions", 0));
  p.server = s.ReadString(setting::kGeneral, "proxyserver");
  p.port = s.ReadString(setting::kGeneral, "proxyport");
  p.userName = s.ReadString(setting::kGeneral, "proxyusername");
  p.password = ProxyPassword();
  p.basicAuthentication = s.ReadBool(setting::kGeneral, "basicauthetication", true);
  return p;
}

}  // namespace skyloom
