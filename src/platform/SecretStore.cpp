/*
 * Runs secrets through a backend, by default QtKeychain jobs driven to completion in a local event
 * loop, with an in-memory map behind it. The first Unavailable answer drops the backend for the
 * rest of the run, so every later call goes straight to memory. MoveSecretFromSettings uses the
 * store to carry a secret out of the settings file.
 */
#include "platform/SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "platform/DebugLog.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {

// A secret service that never answers must not hold the window for long.
constexpr int kJobTimeoutMs = 10000;

class KeychainBackend : public SecretBackend {
 public:
  explicit KeychainBackend(std::string service) : service_(QString::fromStdString(service)) {}

  Result Read(const std::string& key, std::string& value) override {
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(QString::fromStdString(key));
    const Result r = Run(job);
    if (r == Result::Ok) value = job.textData().toStdString();
    return r;
  }

  Result Write(const std::string& key, const std::string& value) override {
    QKeychain::WritePasswordJob job(service_);
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(value));
    return Run(job);
  }

  Result Remove(const std::string& key) override {
    QKeychain::DeletePasswordJob job(service_);
    job.setKey(QString::fromStdString(key));
    const Result r = Run(job);
    // Removing a key that is not there counts as success, so SecretStore::Write does not fall back
    // to memory for it.
    return r == Result::NotFound ? Result::Ok : r;
  }

 private:
  Result Run(QKeychain::Job& job) {
    // The job lives on the stack, so Qt must not delete it; with the fallback off, secrets are
    // never written as plain text.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    // Bounds the wait: when the timer quits the loop first, finished is still false and the call
    // reports Unavailable.
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // The check is needed because the job may finish inside start(): quit() before exec() would
    // not stop a later exec(), which would then wait for the timer. User input is held back while
    // waiting.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
      Log("Secret store: no answer from the secret service");
      return Result::Unavailable;
    }
    switch (job.error()) {
      case QKeychain::NoError: return Result::Ok;
      case QKeychain::EntryNotFound: return Result::NotFound;
      default:
        Log("Secret store: " + job.errorString().toStdString());
        return Result::Unavailable;
    }
  }

  QString service_;
};

}  // namespace

std::unique_ptr<SecretBackend> MakeKeychainBackend(const std::string& service) {
  return std::make_unique<KeychainBackend>(service);
}

SecretStore::SecretStore(std::unique_ptr<SecretBackend> backend) : backend_(std::move(backend)) {}

void SecretStore::Fail() {
  backend_.reset();
  Log("Secret store unavailable: secrets are kept in memory for this run");
}

std::string SecretStore::Read(const std::string& key) {
  if (backend_) {
    std::string value;
    switch (backend_->Read(key, value)) {
      case SecretBackend::Result::Ok: return value;
      case SecretBackend::Result::NotFound: return {};
      // After this, the read is answered from memory, which holds only what was written there
      // during this run.
      case SecretBackend::Result::Unavailable: Fail(); break;
    }
  }
  auto it = memory_.find(key);
  return it == memory_.end() ? std::string() : it->second;
}

void SecretStore::Write(const std::string& key, const std::string& value) {
  if (backend_) {
    const auto r = value.empty() ? backend_->Remove(key) : backend_->Write(key, value);
    // Only Unavailable falls through, so a value written after the failure is kept in memory.
    if (r != SecretBackend::Result::Unavailable) return;
    Fail();
  }
  if (value.empty())
    memory_.erase(key);
  else
    memory_[key] = value;
}

bool MoveSecretFromSettings(SecretStore& store, Settings& settings, const std::string& key) {
  // No key in the file means there is nothing to move and nothing to save.
  if (!settings.HasKey(setting::kGeneral, key)) return true;
  const std::string old = settings.ReadString(setting::kGeneral, key);
  // An empty old value is not written, so the store is not asked to remove anything, but the key
  // is still erased from the file.
  if (!old.empty()) store.Write(key, old);
  return settings.EraseKey(setting::kGeneral, key);
}

}  // namespace skyloom
