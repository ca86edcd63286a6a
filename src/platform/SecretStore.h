#pragma once
// Secrets (the proxy password) live in the desktop's secret store, never in the settings file. Where no store
// answers (a headless session, CI), they are kept in memory for the run only and the user is told so.
#include <map>
#include <memory>
#include <string>

namespace skyloom {

inline constexpr const char* kSecretService = "Zeltar Systems/QVTR/8";

// One secret store of the desktop. Calls are made on the main thread.
class SecretBackend {
 public:
  enum class Result { Ok, NotFound, Unavailable };
  virtual ~SecretBackend() = default;
  virtual Result Read(const std::string& key, std::string& value) = 0;
  virtual Result Write(const std::string& key, const std::string& value) = 0;
  virtual Result Remove(const std::string& key) = 0;
};

// The desktop's secret service through QtKeychain, with its plain-text fallback off. Each call waits for its
// job (bounded), running the main thread's events meanwhile.
std::unique_ptr<SecretBackend> MakeKeychainBackend(const std::string& service = kSecretService);

class SecretStore {
 public:
  // Without a backend every secret is kept in memory.
  explicit SecretStore(std::unique_ptr<SecretBackend> backend);

  // False when there is no backend or it has failed once: secrets then live in memory for the run.
  bool Persistent() const { return backend_ != nullptr; }

  std::string Read(const std::string& key);
  // An empty value removes the secret.
  void Write(const std::string& key, const std::string& value);

 private:
  void Fail();

  std::unique_ptr<SecretBackend> backend_;
  std::map<std::string, std::string> memory_;
};

class Settings;

// A secret that an older version left in section "General" of the settings file under `key` is moved into the
// store and erased from the file. Returns false when the file without it could not be saved.
bool MoveSecretFromSettings(SecretStore& store, Settings& settings, const std::string& key);

}  // namespace skyloom
