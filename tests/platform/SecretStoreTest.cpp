// The proxy password's way: the desktop's secret store when one answers, memory for the run when none does,
// and an old password of the settings file moved out of it. Also the settings writes grouped into one save.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/ProxySettings.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "tests/platform/FakeSecretBackend.h"
#include "tests/platform/ReadOnlyFolder.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;
using test::FakeBackend;
using test::FakeKeyring;

std::string FileText(const fs::path& path) {
  std::string bytes;
  ReadFileBytes(path.string(), bytes);
  return bytes;
}

class SecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skyloom-secrets-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    SetProxyPassword("");
  }
  void TearDown() override {
    SetProxyPassword("");
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(SecretStoreTest, SecretsLiveInTheBackendAndAnEmptyOneIsRemoved) {
  FakeKeyring ring;
  SecretStore store(std::make_unique<FakeBackend>(ring));
  EXPECT_TRUE(store.Persistent());
  EXPECT_EQ(store.Read(kProxyPasswordKey), "");
  store.Write(kProxyPasswordKey, "s3cret");
  EXPECT_EQ(ring.secrets.at(kProxyPasswordKey), "s3cret");
  EXPECT_EQ(store.Read(kProxyPasswordKey), "s3cret");
  store.Write(kProxyPasswordKey, "");
  EXPECT_EQ(ring.secrets.count(kProxyPasswordKey), 0u);
}

TEST_F(SecretStoreTest, WithoutABackendSecretsAreKeptInMemoryForTheRun) {
  FakeKeyring ring;
  ring.available = false;
  SecretStore store(std::make_unique<FakeBackend>(ring));
  store.Write(kProxyPasswordKey, "s3cret");
  EXPECT_FALSE(store.Persistent());
  EXPECT_EQ(store.Read(kProxyPasswordKey), "s3cret");
  // Once failed, the backend is not asked again (every ask could wait on the session bus).
  const int calls = ring.calls;
  store.Write(kProxyPasswordKey, "other");
  EXPECT_EQ(store.Read(kProxyPasswordKey), "other");
  EXPECT_EQ(ring.calls, calls);

  SecretStore none(nullptr);
  EXPECT_FALSE(none.Persistent());
  none.Write("k", "v");
  EXPECT_EQ(none.Read("k"), "v");
}

TEST_F(SecretStoreTest, AnOldPasswordMovesFromTheSettingsFileIntoTheStore) {
  const fs::path file = dir_ / "8.ini";
  {
    Settings old(file.string());
    old.WriteString("General", "proxyserver", "proxy.example");
    old.WriteString("General", "proxypassword", "from-file");
  }
  for (bool available : {true, false}) {
    SCOPED_TRACE(available ? "store" : "memory");
    {
      Settings old(file.string());
      old.WriteString("General", "proxypassword", "from-file");
    }
    FakeKeyring ring;
    ring.available = available;
    SecretStore store(std::make_unique<FakeBackend>(ring));
    Settings settings(file.string());
    ASSERT_TRUE(LoadProxyPassword(store, settings));
    EXPECT_EQ(ProxyPassword(), "from-file");  // the fetch's cached copy
    EXPECT_EQ(store.Read(kProxyPasswordKey), "from-file");
    EXPECT_EQ(ring.secrets.count(kProxyPasswordKey), available ? 1u : 0u);
    EXPECT_FALSE(settings.HasKey("General", "proxypassword"));
    const std::string text = FileText(file);
    EXPECT_EQ(text.find("from-file"), std::string::npos) << text;
    EXPECT_NE(text.find("proxyserver=proxy.example"), std::string::npos) << text;
  }
}

// The mail relay's password follows the proxy password's rules, under its own key of the same service.
TEST_F(SecretStoreTest, TheSmtpPasswordLivesInTheStoreAndAnOldOneLeavesTheFile) {
  const char* const key = "smtppassword";
  const fs::path file = dir_ / "8.ini";
  for (bool available : {true, false}) {
    SCOPED_TRACE(available ? "store" : "memory");
    {
      Settings old(file.string());
      old.WriteString("General", "smtpserver", "smtps://mail.example.test");
      old.WriteString("General", key, "mail-old");
    }
    FakeKeyring ring;
    ring.available = available;
    ring.secrets[kProxyPasswordKey] = "proxy";
    SecretStore store(std::make_unique<FakeBackend>(ring));
    Settings settings(file.string());
    ASSERT_TRUE(MoveSecretFromSettings(store, settings, key));
    EXPECT_EQ(store.Read(key), "mail-old");
    EXPECT_EQ(ring.secrets.count(key), available ? 1u : 0u);
    const std::string text = FileText(file);
    EXPECT_EQ(text.find("mail-old"), std::string::npos) << text;
    EXPECT_NE(text.find("smtpserver=smtps://mail.example.test"), std::string::npos) << text;
    // Nothing to move: the file is left alone and the store keeps what it has.
    store.Write(key, "newer");
    ASSERT_TRUE(MoveSecretFromSettings(store, settings, key));
    EXPECT_EQ(store.Read(key), "newer");
    if (available) EXPECT_EQ(ring.secrets.at(kProxyPasswordKey), "proxy");
  }
}

TEST_F(SecretStoreTest, TheStoredPasswordIsCachedAtStartAndReplacedByTheAcceptedOne) {
  FakeKeyring ring;
  ring.secrets[kProxyPasswordKey] = "kept";
  SecretStore store(std::make_unique<FakeBackend>(ring));
  Settings settings((dir_ / "8.ini").string());
  ASSERT_TRUE(LoadProxyPassword(store, settings));
  EXPECT_EQ(ProxyPassword(), "kept");
  EXPECT_EQ(StoredProxySettings().password, ProxyPassword());
  StoreProxyPassword(store, "new");
  EXPECT_EQ(ring.secrets.at(kProxyPasswordKey), "new");
  EXPECT_EQ(ProxyPassword(), "new");
  EXPECT_FALSE(fs::exists(dir_ / "8.ini"));  // nothing reached the settings file
}

TEST_F(SecretStoreTest, ABatchOfWritesSavesTheFileOnceAtTheEnd) {
  const fs::path file = dir_ / "8.ini";
  Settings settings(file.string());
  settings.WriteString("General", "a", "1");
  const std::string before = FileText(file);
  {
    Settings::Batch outer(settings);
    settings.WriteString("General", "a", "2");
    {
      Settings::Batch inner(settings);
      settings.WriteString("History", "map1", "/m/x.ml3");
      EXPECT_TRUE(inner.Commit());
    }
    settings.EraseKey("General", "a");
    EXPECT_EQ(FileText(file), before);  // nothing written while the outer batch is open
    EXPECT_TRUE(outer.Commit());
  }
  const std::string after = FileText(file);
  EXPECT_EQ(after.find("a="), std::string::npos) << after;
  EXPECT_NE(after.find("map1=/m/x.ml3"), std::string::npos) << after;
}

TEST_F(SecretStoreTest, AFailedSaveIsReportedAndTheOldFileStays) {
  const fs::path file = dir_ / "8.ini";
  Settings settings(file.string());
  settings.WriteString("General", "a", "old");
  const std::string before = FileText(file);
  test::ReadOnlyFolder readOnly(dir_);
  if (!readOnly.Ok()) GTEST_SKIP() << "no way to make a folder read-only here";
  Settings::Batch batch(settings);
  settings.WriteString("General", "a", "new");
  EXPECT_FALSE(batch.Commit());
  EXPECT_EQ(FileText(file), before);
}

}  // namespace
}  // namespace skyloom
