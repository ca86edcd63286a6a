// The weather overlays of the client against the real server: the NexRad overlay switched on at start is
// received and shown, and each weather fault of the server ends in its status with nothing written outside
// Temp/ and data/.
#include "tests/e2e/E2eSupport.h"

#include <csignal>

namespace skyloom::e2e {
namespace {

// Files under `dir` (relative paths) that no start of the client writes anyway.
std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(LiveTraffic, WeatherOverlaysAndTheServersWeatherFaults) {
  struct Case {
    const char* fault;  // nullptr: none
    std::vector<std::string> status;
    bool layerFile;
  } cases[] = {
      {nullptr, {"Processing Nexrad Data.", "Nexrad Data Correctly Received."}, true},
      {"weather-noshx", {"Processing Nexrad Data.", "Not valid NexRad data."}, false},
      {"weather-badtitle", {"Processing Nexrad Data.", "Not valid NexRad data."}, false},
      {"weather-badmember", {"Processing Nexrad Data.", "Not valid NexRad data.", "Nexrad data not valid."}, false},
      {"weather-badname", {"Nexrad data not valid."}, false},
      {"weather-noannouncement", {"NexRad not available."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "no fault");
    std::error_code ec;
    fs::remove(Trace(), ec);
    fs::remove(Home() / "data/W001.dat", ec);
    std::vector<std::string> switches;
    if (c.fault) switches = {"--fault", c.fault};
    StartServer(switches);
    const std::vector<std::string> before = FilesUnder(root_);
    Child& client = StartClient({"--overlays", "nexrad"});
    ASSERT_GE(WaitForLine(Panel(1, "NexRad On.")), 0) << ReadFile(Log());
    int at = WaitForLine(Panel(1, c.status.front()));
    ASSERT_GE(at, 0) << ReadFile(Log());
    for (std::size_t i = 1; i < c.status.size(); ++i) {
      at = WaitForLine(Panel(1, c.status[i]), at + 1, 10s);
      EXPECT_GE(at, 0) << c.status[i];
    }
    if (c.fault == nullptr || std::string(c.fault) != "weather-noannouncement") {
      // The hour and minute of the announcement follow whatever came of the archive.
      EXPECT_GE(WaitForPrefix(Panel(1, "Nexrad for "), at, 10s), 0);
    }
    client.Signal(SIGTERM);
    ASSERT_TRUE(client.Wait(30s).has_value());
    EXPECT_EQ(fs::exists(Home() / "data/W001.dat"), c.layerFile);
    for (const std::string& f : FilesUnder(root_)) {
      if (std::find(before.begin(), before.end(), f) != before.end()) continue;
      const bool allowed = f.rfind("home/data/", 0) == 0 || f.rfind("home/Temp/", 0) == 0 ||
                           f.rfind("home/map/", 0) == 0 || f.find('/') == std::string::npos ||
                           f.rfind("run/", 0) == 0;
      // The "../" member of the bad-member fault would land in home/ itself.
      EXPECT_TRUE(allowed) << "written: " << f;
    }
    EXPECT_TRUE(fs::is_empty(Home() / "Temp", ec)) << "Temp/ keeps nothing of the archive";
  }
}

}  // namespace
}  // namespace skyloom::e2e
