// The client against a settings file filled with every key the user's work lives in: closed with SIGTERM it
// writes the file back as it found it, except for what a start rewrites, and the proxy and SMTP passwords leave the
// file for the secret store (in memory here: the test session has no secret service). A configuration folder that
// cannot be written keeps its file, and the failure is reported.
#include <gtest/gtest.h>

#include <map>

#include "platform/Settings.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/platform/ReadOnlyFolder.h"

namespace skyloom::e2e {
namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

const char* const kFilled =
    "[General]\n"
    "basicauthetication=0\n"
    "checkbox7checked=1\n"
    "combobox10=BAW\n"
    "combobox10text=BAW\\nDLH\\n\n"
    "combobox11=EGLL\n"
    "combobox11text=EGLL\\nKJFK\\n\n"
    "combobox2itemindex=2\n"
    "combobox3itemindex=1\n"
    "combobox40itemstext=AAL\\nUAL\\n\n"
    "combobox40text=UAL\n"
    "combobox41itemstext=KORD\\n\n"
    "combobox41text=KORD\n"
    "combobox42itemstext=KLAX\\nKSFO\\n\n"
    "combobox42text=KSFO\n"
    "combobox43itemstext=B738\\n\n"
    "combobox43text=B738\n"
    "combobox44itemstext=KDEN\\n\n"
    "combobox44text=KDEN\n"
    "combobox4itemindex=3\n"
    "combobox5itemindex=4\n"
    "combobox6text=UAL123\n"
    "combobox7itemindex=5\n"
    "combobox8itemindex=6\n"
    "comboboxLocate=LONDON\\nPARIS\\n\n"
    "edit1text=UAL\n"
    "extentsfile=USA.ml3\n"
    "filter1=/filters/one.flt\n"
    "hidesmallairports=1\n"
    "inspectorbar1activepageindex=1\n"
    "Lightmap=1\n"
    "panel1=0\n"
    "Panel16visible=1\n"
    "Panel8visible=0\n"
    "proxyoptions=0\n"
    "proxypassword=pa55-old\n"
    "proxyport=3128\n"
    "proxyserver=proxy.invalid\n"
    "proxyusername=pilot\n"
    "QVTRpath=/somewhere/else/\n"
    "shotnotice=Our notice line\n"
    "shotwebaddress=https://maps.example.test\n"
    "showtip=0\n"
    "smtppassword=mail-pw-old\n"
    "smtpserver=smtps://mail.example.test:465\n"
    "smtpuser=pilot@example.test\n"
    "\n"
    "[History]\n"
    "filter2=/filters/two.flt\n"
    "map1=/maps/R&D one.ml3\n"
    "map2=/maps/two.ml3\n"
    "map3=/maps/three.ml3\n"
    "map4=/maps/four.ml3\n"
    "map5=/maps/five.ml3\n";

Values Read(const fs::path& path, const std::string& text) {
  Values values;
  Settings s(path.string());
  std::string section;
  for (const auto& line : Lines(text)) {
    if (line.size() > 2 && line.front() == '[') {
      section = line.substr(1, line.size() - 2);
    } else if (const auto eq = line.find('='); eq != std::string::npos) {
      const std::string key = line.substr(0, eq);
      values[{section, key}] = s.ReadString(section, key);
    }
  }
  return values;
}

class SettingsE2e : public LiveTraffic {
 protected:
  fs::path Config() const { return root_ / "conf" / "8.ini"; }
  // The client as StartClient starts it, with the settings file in a folder of its own.
  Child& StartWithConfig() {
    const std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen", "SKYLOOM_CONFIG=" + Config().string(), "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
        "SKYLOOM_TICK_MS=50", "SKYLOOM_STATUS_TRACE=" + Trace().string(), "http_proxy=", "HTTP_PROXY=",
        // No session bus: the secret store is not reachable and the password stays in memory.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root_ / "no-bus").string(),
    };
    clients_.push_back(std::make_unique<Child>(
        std::vector<std::string>{std::string(SKYLOOM_BINARY_DIR) + "/skyloom", "--home", Home().string(), "--log-file",
                                 Log().string()},
        env, ClientOutput(clients_.size())));
    return *clients_.back();
  }
  void WriteFilled() {
    fs::create_directories(Config().parent_path());
    std::ofstream(Config()) << kFilled;
  }
};

TEST_F(SettingsE2e, AFilledSettingsFileComesBackAsItWasWithoutThePassword) {
  StartServer();
  WriteFilled();
  auto runAndClose = [this] {
    Child& client = StartWithConfig();
    // The deferred start has run (settings applied) once the first flight data is in.
    const int from = static_cast<int>(TraceLines().size());
    ASSERT_GE(WaitForPrefix("0\tTotal: ", from), 0) << ReadFile(Log());
    client.Signal(SIGTERM);
    const auto code = client.Wait(60s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
  };
  runAndClose();

  const std::string after = ReadFile(Config());
  for (const char* password : {"pa55-old", "mail-pw-old"}) EXPECT_EQ(after.find(password), std::string::npos) << after;
  fs::path copy = root_ / "before.ini";
  std::ofstream(copy) << kFilled;
  Values before = Read(copy, kFilled);
  // What a start rewrites: the program folder, the side panel's page (it always opens on the first), and the
  // two passwords moved to the secret store.
  before[{"General", "QVTRpath"}] = Home().string() + "/";
  before[{"General", "inspectorbar1activepageindex"}] = "0";
  before.erase({"General", "proxypassword"});
  before.erase({"General", "smtppassword"});
  EXPECT_EQ(Read(Config(), after), before) << after;

  // The file is written from the controls, not copied: keys taken away come back with their defaults.
  Settings trimmed(Config().string());
  trimmed.EraseKey("General", "panel1");
  trimmed.EraseKey("History", "map5");
  runAndClose();
  before[{"General", "panel1"}] = "1";
  before[{"History", "map5"}] = "";
  EXPECT_EQ(Read(Config(), ReadFile(Config())), before) << ReadFile(Config());
}

TEST_F(SettingsE2e, AReadOnlyConfigurationFolderKeepsTheOldFileAndSaysSo) {
  StartServer();
  WriteFilled();
  test::ReadOnlyFolder readOnly(Config().parent_path());
  if (!readOnly.Ok()) GTEST_SKIP() << "no way to make a folder read-only here";
  Child& client = StartWithConfig();
  ASSERT_GE(WaitForPrefix("0\tTotal: "), 0) << ReadFile(Log());
  client.Signal(SIGTERM);
  ASSERT_TRUE(client.Wait(60s).has_value());
  EXPECT_EQ(ReadFile(Config()), kFilled);
  EXPECT_NE(ReadFile(Log()).find("The settings could not be saved to " + Config().string() +
                                 "; the previous file was kept"),
            std::string::npos)
      << ReadFile(Log());
}

}  // namespace
}  // namespace skyloom::e2e
