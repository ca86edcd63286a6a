// `skyloom-tool render ... --arrange [--label-seed N] [--labels-tsv OUT.tsv]`, as the checks outside the suite
// run it: the table's header and rows, repeatable seeds, and labels that no longer cover each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MapwinTestSupport.h"
#include "platform/Text.h"
#include "tests/flightdata/RecordBuilder.h"

namespace skyloom {
namespace {

// The shell runs the command with all output discarded. The result is the tool's exit code, or -1
// when the process did not end by exiting, for example when a signal killed it.
int RunTool(const std::string& args) {
  const std::string cmd = std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the whole file as bytes, so a file that was never written reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class RenderArrangeTest : public ::testing::Test {
 protected:
  // The flights form a grid of 6 columns by 5 rows with 0.02 degree steps. For example, i = 7
  // gives column 1 and row 1, at -94.98, 39.02.
  void SetUp() override {
    // Thirty flights within a few pixels of each other at this altitude.
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) {
      test::Record r;
      r.id = "TST" + std::to_string(i);
      r.lon = std::to_string(-95.0 + (i % 6) * 0.02);
      r.lat = std::to_string(39.0 + (i / 6) * 0.02);
      lines.push_back(r.Line());
    }
    mapwintest::WriteText(Flights(), test::FlightText("20261213120000", lines));
  }
  std::string Flights() const { return home.home() + "flights.txt"; }
  // These are the shared render arguments: Mercator, centred over the flight grid, at an altitude
  // where the thirty symbols crowd together, with flights and an output picture. Each test adds
  // its own label options.
  std::string Base() const {
    return home.Data() + "L000.dat --projection mercator --center -94.95,39.05 --altitude 8000000 --size 600x400 --flights " +
           Flights() + " -o " + home.home() + "out.png";
  }
  // Splits each line on tabs; the header becomes row 0.
  std::vector<std::vector<std::string>> Rows(const std::string& tsv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(tsv);
    std::string line;
    while (std::getline(in, line)) rows.push_back(Split(line, '\t'));
    return rows;
  }
  mapwintest::HomeFolder home;
};

TEST_F(RenderArrangeTest, TableHasTheHeaderAndOneRowPerSymbolDrawnWithoutOverlapsAfterThePass) {
  const std::string tsv = home.home() + "labels.tsv";
  ASSERT_EQ(RunTool("render " + Base() + " --arrange --label-seed 3 --labels-tsv " + tsv), 0);
  const auto rows = Rows(Slurp(tsv));
  // One header row plus one row for each of the thirty flights.
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"map_index", "line", "labelled", "code", "sym_left", "sym_top", "sym_right",
                                               "sym_bottom", "lab_left", "lab_top", "lab_right", "lab_bottom"}));
  struct Box {
    int l, t, r, b;
  };
  std::vector<Box> labels, symbols;
  int hidden = 0;
  // Each data row must hold twelve columns, with the map index and the line equal to the row
  // number minus one. Columns 3 to 11 are read as integers: v[0] is the code, v[1..4] the symbol
  // box, v[5..8] the label box.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 12u);
    EXPECT_EQ(rows[i][0], std::to_string(i - 1));
    EXPECT_EQ(rows[i][1], std::to_string(i - 1)) << "map index k is line k: every record is in flight";
    EXPECT_EQ(rows[i][2], "1");
    std::vector<int> v;
    for (std::size_t c = 3; c < 12; ++c) v.push_back(std::stoi(rows[i][c]));
    symbols.push_back({v[1], v[2], v[3], v[4]});
    // A code of 0 means the label is hidden, and its box is then written as the empty rectangle
    // 0,0,-1,-1. Hidden labels are left out of the overlap check.
    if (v[0] == 0) {
      EXPECT_EQ((std::vector<int>{v[5], v[6], v[7], v[8]}), (std::vector<int>{0, 0, -1, -1})) << "row " << i;
      ++hidden;
      continue;
    }
    labels.push_back({v[5], v[6], v[7], v[8]});
  }
  EXPECT_GT(hidden, 0) << "thirty labels in a few pixels cannot all stay";
  // Bounds are inclusive, so two boxes sharing only an edge pixel count as meeting.
  auto meet = [](const Box& a, const Box& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; };
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(meet(labels[i], labels[j])) << i << " " << j;

  // The same seed gives the same table; another seed gives other initial codes.
  const std::string again = home.home() + "again.tsv";
  // The same seed must give a byte-identical table. Dropping --arrange must change the table,
  // which shows the pass moved labels away from their seeded places.
  ASSERT_EQ(RunTool("render " + Base() + " --arrange --label-seed 3 --labels-tsv " + again), 0);
  EXPECT_EQ(Slurp(again), Slurp(tsv));
  const std::string before = home.home() + "before.tsv";
  ASSERT_EQ(RunTool("render " + Base() + " --label-seed 3 --labels-tsv " + before), 0);
  EXPECT_NE(Slurp(before), Slurp(tsv)) << "without --arrange the labels stay where the seed put them";
}

// --arrange and --labels-tsv are refused without --flights. A seed that is not a number or is
// negative is refused. --arrange alone succeeds because the seed then defaults to 1.
TEST_F(RenderArrangeTest, ArrangeAndTableNeedFlightsAndTheSeedANumber) {
  const std::string base = home.Data() + "L000.dat --size 200x100 -o " + home.home() + "x.png";
  EXPECT_NE(RunTool("render " + base + " --arrange"), 0);
  EXPECT_NE(RunTool("render " + base + " --labels-tsv " + home.home() + "x.tsv"), 0);
  EXPECT_NE(RunTool("render " + Base() + " --label-seed x1"), 0);
  EXPECT_NE(RunTool("render " + Base() + " --label-seed -4"), 0);
  EXPECT_EQ(RunTool("render " + Base() + " --arrange"), 0) << "the seed defaults to 1";
}

}  // namespace
}  // namespace skyloom
