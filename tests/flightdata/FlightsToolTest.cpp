// Runs `skyloom-tool flights` on the sample file and on a blocked-list reply, as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordBuilder.h"
#include "flightdata/ServerInterface.h"
#include "platform/Text.h"

using namespace skyloom;

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::vector<std::vector<std::string>> rows;  // lines split at tabs
};

ToolRun RunTool(const std::string& args) {
  const std::string cmd = std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " 2>/dev/null";
  ToolRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) run.rows.push_back(Split(line, '\t'));
  return run;
}

std::string TempFile(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() / ("skyloom-tooltest-" + name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

const std::string kSample = std::string(SKYLOOM_SOURCE_DIR) + "/data/sample/flights-sample.txt";

}  // namespace

TEST(FlightsTool, SampleFileRows) {
  const ToolRun run = RunTool("flights " + kSample);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.rows.size(), 3u + 11u);
  EXPECT_EQ(run.rows[0], (std::vector<std::string>{"DataTime", "2026-12-13 10:15:00"}));
  EXPECT_EQ(run.rows[1][0], "Total: 11    In-flight: 6    Landed: 1    Planned: 1");
  ASSERT_EQ(run.rows[2].size(), 26u);
  EXPECT_EQ(run.rows[2][0], "Index");
  EXPECT_EQ(run.rows[2][25], "TimeToArrival");
  const auto& baw = run.rows[3];
  ASSERT_EQ(baw.size(), 26u);
  EXPECT_EQ(baw[2], "BAW117");
  EXPECT_EQ(baw[9], "-40.123400");
  EXPECT_EQ(baw[15], "-");
  EXPECT_EQ(baw[22], "-1") << "no map window open";
  EXPECT_EQ(baw[24], "01:03");
  EXPECT_EQ(baw[25], "05:50");
  EXPECT_EQ(run.rows[3 + 4][2], "BLOCKED");
  EXPECT_EQ(run.rows[3 + 4][16], "");
  EXPECT_EQ(run.rows[3 + 5][10], "0.000000") << "-99.99 latitude";
  EXPECT_EQ(run.rows[3 + 5][23], "0");
  EXPECT_EQ(run.rows[3 + 6][11], "A321") << "planned record type from the short layout";
  EXPECT_EQ(run.rows.back()[1], "C") << "the '#' line before the trailer is gone";
}

TEST(FlightsTool, MapOpenAndBlockedReply) {
  test::Record extra;
  extra.id = "N55";
  extra.registration = "N55";
  const std::string reply = TempFile("blocked", EncodeReply("N77XY,;" + extra.Line()));
  const ToolRun run = RunTool("flights --map-open --blocked " + reply + " " + kSample);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.rows.size(), 3u + 12u);
  EXPECT_EQ(run.rows[1][0], "Total: 12    In-flight: 7    Landed: 1    Planned: 1");
  EXPECT_EQ(run.rows[3 + 4][2], "N77XY");
  EXPECT_EQ(run.rows[3 + 4][22], "4");
  EXPECT_EQ(run.rows.back()[2], "N55");
  EXPECT_EQ(run.rows.back()[22], "6");
}

TEST(FlightsTool, UnreadableFileFails) {
  const ToolRun run = RunTool("flights /nonexistent/flights.txt");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.empty());
}
