// Runs `skyloom-tool mapwin layers` and `mapwin view` on a small home folder, as the checks outside the suite do.
#include <gtest/gtest.h>

#include "tests/platform/RunCommand.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MapwinTestSupport.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

// Exit code and standard output of one tool run; each output line becomes a row of its
// tab-separated fields, so a line without tabs is a one-field row.
struct ToolRun {
  int exitCode = -1;
  std::vector<std::vector<std::string>> rows;  // lines split at tabs
};

ToolRun RunTool(const std::string& args) {
  // Standard error is discarded so only stdout is parsed into rows; args go into the shell command
  // line as given, so callers must quote anything the shell would split.
  const std::string cmd = std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " 2>/dev/null";
  ToolRun run;
  const skyloom::test::CommandRun command = skyloom::test::RunCommand(cmd);
  run.exitCode = command.exitCode;
  const std::string& out = command.out;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) run.rows.push_back(Split(line, '\t'));
  return run;
}

// `map info`: what a window applying the file gets, at two canvas sizes (the same area: the scale doubles with
// the size), an old-code file, and the line that stops a damaged one.
TEST(MapInfoTool, KeysOfAMapFileAndTheLineThatStopsIt) {
  mapwintest::HomeFolder home;
  const std::string usa = home.home() + "map/USA.ml3";
  const ToolRun run = RunTool("map info " + usa);
  ASSERT_EQ(run.exitCode, 0);
  std::vector<std::string> keys;
  std::map<std::string, std::string> value;
  for (const auto& row : run.rows) {
    // `map info` prints key, space, value with no tabs, so every row must be one field; the first
    // space splits key from value, and a key with no space gets an empty value.
    ASSERT_EQ(row.size(), 1u);
    const auto blank = row[0].find(' ');
    keys.push_back(row[0].substr(0, blank));
    value[keys.back()] = blank == std::string::npos ? "" : row[0].substr(blank + 1);
  }
  // The order of the keys is checked as well as their presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "grid", "projection", "scalefactor", "center", "nightshade",
                                            "autorotate", "layers"}));
  EXPECT_EQ(value["format"], "ml3");
  EXPECT_EQ(value["grid"], "none");
  EXPECT_EQ(value["projection"], "mercator");
  // The center is the tenth and eleventh lines of UsaSetup echoed as raw integers, not converted
  // to degrees.
  EXPECT_EQ(value["center"], "-523800000 210600000");
  EXPECT_EQ(value["nightshade"], "0");
  // The layers a window shows after opening the file, as `mapwin layers` lists them.
  const ToolRun window = RunTool("mapwin layers --home " + home.home() + " --map " + usa);
  ASSERT_EQ(window.exitCode, 0);
  std::string shown;
  // Row 0 of `mapwin layers` is the header, so the scan starts at 1; field 3 is the visible flag
  // and field 0 the index, so `shown` becomes the space-joined indexes of the visible layers,
  // which must equal the file's `layers` value exactly.
  for (std::size_t i = 1; i < window.rows.size(); ++i)
    if (window.rows[i].size() > 3 && window.rows[i][3] == "1") shown += (shown.empty() ? "" : " ") + window.rows[i][0];
  EXPECT_EQ(value["layers"], shown);
  // The indexes listed in UsaSetup (1 4 5 8 9) must appear in that order.
  EXPECT_NE(value["layers"].find("1 4 5 8 9"), std::string::npos);

  const ToolRun twice = RunTool("map info " + usa + " --size 1600x1200");
  ASSERT_EQ(twice.exitCode, 0);
  // Row 3 is the fourth key, scalefactor; substr(12) skips "scalefactor" (11 letters) and its
  // space. Twice the canvas over the same area must give exactly twice the scale.
  const double small = std::stod(value["scalefactor"]), big = std::stod(twice.rows[3][0].substr(12));
  EXPECT_NEAR(big / small, 2.0, 1e-6);

  // The content is identical to USA.ml3 and only the extension differs, so the reported format
  // must follow the file name.
  mapwintest::WriteText(home.home() + "map/Old.mlv", mapwintest::UsaSetup());
  const ToolRun old = RunTool("map info " + home.home() + "map/Old.mlv");
  ASSERT_EQ(old.exitCode, 0);
  EXPECT_EQ(old.rows[0][0], "format mlv");

  // The third line holds a word where the USA file has a number; the tool must exit 1 and print
  // only the line that stops it.
  mapwintest::WriteText(home.home() + "map/Bad.ml3", "0\r\n2\r\nthree\r\n");
  const ToolRun bad = RunTool("map info " + home.home() + "map/Bad.ml3");
  EXPECT_EQ(bad.exitCode, 1);
  ASSERT_EQ(bad.rows.size(), 1u);
  EXPECT_EQ(bad.rows[0][0], "error line 2");
}

TEST(MapwinTool, LayersAtCreationAndAfterAMapFile) {
  mapwintest::HomeFolder home;
  const ToolRun fresh = RunTool("mapwin layers --home " + home.home());
  ASSERT_EQ(fresh.exitCode, 0);
  // One header row plus one row per layer; the header takes row 0, so row 1 + a layer constant
  // holds that layer.
  ASSERT_EQ(fresh.rows.size(), 27u);
  EXPECT_EQ(fresh.rows[0], (std::vector<std::string>{"index", "name", "file", "visible", "objects", "presenters"}));
  // Before any map file, layers with data files are listed but hidden; LWOR has two objects
  // sharing one presenter, since WriteLayer shares one by default, while LSTA reports no objects
  // yet.
  EXPECT_EQ(fresh.rows[1 + LAYER_CLOUDS], (std::vector<std::string>{"6", "LCLO", "", "0", "0", "0"}));
  EXPECT_EQ(fresh.rows[1 + LAYER_WORLD], (std::vector<std::string>{"1", "LWOR", "L000.dat", "0", "2", "1"}));
  EXPECT_EQ(fresh.rows[1 + LAYER_STATES], (std::vector<std::string>{"8", "LSTA", "L002.dat", "0", "0", "0"}));
  EXPECT_EQ(fresh.rows[1 + LAYER_ROUTES], (std::vector<std::string>{"24", "LFRT", "", "1", "0", "1"}));

  const ToolRun usa = RunTool("mapwin layers --home " + home.home() + " --map " + home.home() + "map/USA.ml3");
  ASSERT_EQ(usa.exitCode, 0);
  ASSERT_EQ(usa.rows.size(), 27u);
  // Once USA.ml3 lists the states layer it is visible and holds both of its objects; time zones
  // stay hidden.
  EXPECT_EQ(usa.rows[1 + LAYER_STATES], (std::vector<std::string>{"8", "LSTA", "L002.dat", "1", "2", "1"}));
  EXPECT_EQ(usa.rows[1 + LAYER_TIME_ZONES][3], "0");

  // A map file that does not exist makes the tool exit 1.
  EXPECT_EQ(RunTool("mapwin layers --home " + home.home() + " --map " + home.home() + "map/none.ml3").exitCode, 1);
}

TEST(MapwinTool, ViewRowsFollowTheHistory) {
  mapwintest::HomeFolder home;
  const ToolRun run = RunTool("mapwin view --home " + home.home() + " --map " + home.home() +
                              "map/USA.ml3 --size 800x600 --ops 'zoomin;zoomin;back;pan:50,0;forward;rotate:2'");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.rows.size(), 8u);
  EXPECT_EQ(run.rows[0], (std::vector<std::string>{"op", "altitude", "history", "position", "back", "forward",
                                                   "center_lon", "center_lat"}));
  // op, history, position, back, forward
  const std::vector<std::vector<std::string>> expected = {{"open", "1", "0", "0", "0"},
                                                          {"zoomin", "2", "1", "1", "0"},
                                                          {"zoomin", "3", "2", "1", "0"},
                                                          {"back", "3", "1", "1", "1"},
                                                          {"pan:50,0", "4", "3", "1", "0"},
                                                          {"forward", "4", "3", "1", "0"},
                                                          {"rotate:2", "4", "3", "1", "0"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& row = run.rows[i + 1];
    ASSERT_EQ(row.size(), 8u) << i;
    // Only op and the four history columns are compared here; altitude and centre are checked
    // below.
    EXPECT_EQ((std::vector<std::string>{row[0], row[2], row[3], row[4], row[5]}), expected[i]) << i;
  }
  // Row 4 is after back and row 2 after the first zoomin.
  EXPECT_EQ(run.rows[4][1], run.rows[2][1]);  // back returns to the first zoom's altitude
  EXPECT_NE(run.rows[7][6], run.rows[6][6]);  // rotating moves the centre
  // An op the tool does not know fails the whole run with exit 1.
  EXPECT_EQ(RunTool("mapwin view --home " + home.home() + " --map " + home.home() +
                    "map/USA.ml3 --size 800x600 --ops 'spin'").exitCode, 1);
}

}  // namespace
}  // namespace skyloom
