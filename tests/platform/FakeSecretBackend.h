/*
 * Keeps secrets in a map in memory behind the SecretBackend interface, standing in for the
 * desktop's secret store. FakeKeyring holds the map, an availability switch and a call counter.
 * FakeBackend borrows one by reference and counts every call, including refused ones. When
 * switched off it answers Unavailable without touching the map; otherwise it reads, writes or
 * erases.
 */
#pragma once
#include <map>
#include <string>

#include "platform/SecretStore.h"

namespace skyloom::test {

// A secret store of the desktop in memory; `available` false answers like a session without one.
struct FakeKeyring {
  std::map<std::string, std::string> secrets;
  bool available = true;
  int calls = 0;
};

class FakeBackend : public SecretBackend {
 public:
  explicit FakeBackend(FakeKeyring& ring) : ring_(ring) {}
  Result Read(const std::string& key, std::string& value) override {
    ++ring_.calls;
    if (!ring_.available) return Result::Unavailable;
    auto it = ring_.secrets.find(key);
    if (it == ring_.secrets.end()) return Result::NotFound;
    value = it->second;
    return Result::Ok;
  }
  Result Write(const std::string& key, const std::string& value) override {
    ++ring_.calls;
    if (!ring_.available) return Result::Unavailable;
    ring_.secrets[key] = value;
    return Result::Ok;
  }
  Result Remove(const std::string& key) override {
    ++ring_.calls;
    if (!ring_.available) return Result::Unavailable;
    // Removing a key that is not there still answers Ok.
    ring_.secrets.erase(key);
    return Result::Ok;
  }

 private:
  // The keyring must outlive the backend.
  FakeKeyring& ring_;
};

}  // namespace skyloom::test
