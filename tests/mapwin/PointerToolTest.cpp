// `skyloom-tool pointer` over the generated reference data (SKYLOOM_HOME; skipped without it): the flight bar
// rows carry the local departure and arrival times and the status line its coordinates, as in the client.
#include <gtest/gtest.h>

#include "tests/flightdata/RecordBuilder.h"
#include "tests/platform/RunCommand.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace skyloom {
namespace {

std::string GeneratedHome() {
  const char* env = std::getenv("SKYLOOM_HOME");
  std::string home = env ? env : "";
  if (home.empty()) return {};
  if (home.back() != '/') home += '/';
  return std::filesystem::exists(home + "map/USA.ml3") && std::filesystem::exists(home + "data/D007.dat")
             ? home
             : std::string{};
}

TEST(PointerTool, FlightBarShowsLocalTimesAndTheStatusLineCoordinates) {
  const std::string home = GeneratedHome();
  if (home.empty()) GTEST_SKIP() << "SKYLOOM_HOME with generated data is not set";
  QTemporaryDir dir;
  // Chicago to New York, right under the centre of the USA map (97 W, 39 N).
  test::Record r;
  r.id = "UAL915", r.origin = "KORD", r.destination = "KJFK", r.type = "B738";
  r.schedDep = "202612131400", r.actualDep = "202612131412", r.schedArr = "202612131700", r.estArr = "202612131705";
  r.lon = "-97.0000", r.lat = "39.0000";
  const std::string flights = dir.path().toStdString() + "/flights.txt";
  std::ofstream(flights, std::ios::binary) << test::FlightText("20261213150000", {r.Line()});

  const auto run = test::RunCommand(std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool pointer --home " + home +
                                    " --flights " + flights + " --map " + home +
                                    "map/USA.ml3 --size 800x600 400 300 2>/dev/null");
  ASSERT_EQ(run.exitCode, 0);
  // Daylight saving is judged at the moment of the run: Central and Eastern time, either season.
  const struct {
    const char* what;
    const char* line;
  } expected[] = {
      {"status", R"(status\t"USA +-  Kansas .* - \d+ FT N3[89] \d\d\.\d W09[67] \d\d\.\d     ")"},
      {"hover", R"(hover\tflight 0)"},
      {"origin", R"(panel\tOrigin  \tKORD - .*\. Scheduled at 14:00 UTC\. Actual at 14:12 UTC \((08|09):12 Local\))"},
      {"destination", R"(panel\tDestination  \tKJFK - .*\. Estimated at 17:05 UTC \((12|13):05 Local\))"},
  };
  for (const auto& e : expected) {
    bool found = false;
    std::size_t start = 0;
    while (!found && start < run.out.size()) {
      const std::size_t end = run.out.find('\n', start);
      found = std::regex_match(run.out.substr(start, end - start), std::regex(e.line));
      start = end == std::string::npos ? run.out.size() : end + 1;
    }
    EXPECT_TRUE(found) << e.what << " missing in:\n" << run.out;
  }
}

}  // namespace
}  // namespace skyloom
