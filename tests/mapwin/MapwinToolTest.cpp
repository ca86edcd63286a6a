// Runs `skyloom-tool mapwin layers` and `mapwin view` on a small home folder, as the checks outside the suite do.
#include <gtest/gtest.h>

#include "tests/platform/RunCommand.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "MapwinTestSupport.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

struct ToolRun {
  int exitCode = -1;
  std::vector<std::vector<std::string>> rows;  // lines split at tabs
};

ToolRun RunTool(const std::string& args) {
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

TEST(MapwinTool, LayersAtCreationAndAfterAMapFile) {
  mapwintest::HomeFolder home;
  const ToolRun fresh = RunTool("mapwin layers --home " + home.home());
  ASSERT_EQ(fresh.exitCode, 0);
  ASSERT_EQ(fresh.rows.size(), 27u);
  EXPECT_EQ(fresh.rows[0], (std::vector<std::string>{"index", "name", "file", "visible", "objects", "presenters"}));
  EXPECT_EQ(fresh.rows[1 + LAYER_CLOUDS], (std::vector<std::string>{"6", "LCLO", "", "0", "0", "0"}));
  EXPECT_EQ(fresh.rows[1 + LAYER_WORLD], (std::vector<std::string>{"1", "LWOR", "L000.dat", "0", "2", "1"}));
  EXPECT_EQ(fresh.rows[1 + LAYER_STATES], (std::vector<std::string>{"8", "LSTA", "L002.dat", "0", "0", "0"}));
  EXPECT_EQ(fresh.rows[1 + LAYER_ROUTES], (std::vector<std::string>{"24", "LFRT", "", "1", "0", "1"}));

  const ToolRun usa = RunTool("mapwin layers --home " + home.home() + " --map " + home.home() + "map/USA.ml3");
  ASSERT_EQ(usa.exitCode, 0);
  ASSERT_EQ(usa.rows.size(), 27u);
  EXPECT_EQ(usa.rows[1 + LAYER_STATES], (std::vector<std::string>{"8", "LSTA", "L002.dat", "1", "2", "1"}));
  EXPECT_EQ(usa.rows[1 + LAYER_TIME_ZONES][3], "0");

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
    EXPECT_EQ((std::vector<std::string>{row[0], row[2], row[3], row[4], row[5]}), expected[i]) << i;
  }
  EXPECT_EQ(run.rows[4][1], run.rows[2][1]);  // back returns to the first zoom's altitude
  EXPECT_NE(run.rows[7][6], run.rows[6][6]);  // rotating moves the centre
  EXPECT_EQ(RunTool("mapwin view --home " + home.home() + " --map " + home.home() +
                    "map/USA.ml3 --size 800x600 --ops 'spin'").exitCode, 1);
}

}  // namespace
}  // namespace skyloom
