// Runs `skyloom-tool filter` on a small flight data file: which in-flight records it reports drawn, the
// warning for both classes hidden, code conversions with a data folder, Fleet Watch, option errors.
#include <gtest/gtest.h>

#include "tests/platform/RunCommand.h"

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ListsTestSupport.h"
#include "platform/AppPaths.h"
#include "tests/refdata/RefDataFixture.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// Each test gets its own temporary folder holding a five-record flight file; Tool runs the command
// on that file and keeps stdout as lines and stderr as text.
class FilterTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every record lands at EGLL; the registration is "REG" plus the identifier, except AAL5,
    // which gets N77XY so that a fleet entry can match it.
    auto rec = [](char state, std::string id, std::string type, std::string origin, std::string altitude) {
      Record r = Flight(state, std::move(id));
      r.type = std::move(type);
      r.origin = std::move(origin);
      r.altitude = std::move(altitude);
      r.destination = "EGLL";
      r.registration = r.id == "AAL5" ? "N77XY" : "REG" + r.id;
      return r;
    };
    const std::vector<Record> records = {rec('A', "AAL1", "B744", "KORD", "35000"),  // line 0, map 0
                                         rec('P', "AAL2", "B744", "KORD", ""),       // line 1
                                         rec('A', "DLH4", "A388", "EDDF", "12000"),  // line 2, map 1
                                         rec('A', "N123AB", "C172", "KJFK", "4500"), // line 3, map 2
                                         rec('A', "AAL5", "A321", "KJFK", "20000")};  // line 4, map 3
    std::vector<std::string> lines;
    for (const Record& r : records) lines.push_back(r.Line());
    // The lines keep the order of `records`, so each expected line number is a position in this
    // vector.
    file = Write("flights.txt", FlightText("20261213101500", lines));
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  struct Run {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string err;
  };
  // The flight file always goes last, after the options; stderr is redirected into err.txt, which
  // each run overwrites.
  Run Tool(const std::string& args) {
    const std::string errPath = dir.path().toStdString() + "/err.txt";
    const std::string cmd =
        std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool filter " + args + " " + file + " 2>" + errPath;
    Run run;
    const skyloom::test::CommandRun command = skyloom::test::RunCommand(cmd);
    run.exitCode = command.exitCode;
    const std::string& out = command.out;
    std::istringstream in(out);
    // getline strips the newline, so the expected lines carry none; the last line is always the "N
    // drawn" count.
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    ReadFileBytes(errPath, run.err);
    return run;
  }

  QTemporaryDir dir;
  std::string file;
};

using Lines = std::vector<std::string>;

TEST_F(FilterTool, DrawnRecordsPerOptions) {
  // Binary mode keeps the "\r\n" endings; the lower-case n77xy still selects AAL5, so
  // registrations match regardless of case.
  const std::string fleet = Write("D006.dat", "n77xy\r\nDLH*\r\n");
  struct Case {
    std::string args;
    Lines expected;
  } cases[] = {
      {"", {"0\t0\tAAL1", "2\t1\tDLH4", "3\t2\tN123AB", "4\t3\tAAL5", "4 drawn"}},
      {"--airline AAL", {"0\t0\tAAL1", "4\t3\tAAL5", "2 drawn"}},
      {"--airline AA", {"0 drawn"}},  // no data folder: no code conversion
      {"--airport JFK", {"3\t2\tN123AB", "4\t3\tAAL5", "2 drawn"}},
      {"--airport -KJFK", {"0\t0\tAAL1", "2\t1\tDLH4", "2 drawn"}},
      {"--aircraft ,,B74*,", {"0\t0\tAAL1", "1 drawn"}},
      {"--aircraft ' '", {"0 drawn"}},
      {"--altitude 4500:20000", {"2\t1\tDLH4", "3\t2\tN123AB", "4\t3\tAAL5", "3 drawn"}},
      {"--hide-airline", {"3\t2\tN123AB", "1 drawn"}},
      {"--hide-ga", {"0\t0\tAAL1", "2\t1\tDLH4", "4\t3\tAAL5", "3 drawn"}},
      {"--fleet " + fleet + " --fleetwatch", {"2\t1\tDLH4", "4\t3\tAAL5", "2 drawn"}},
      {"--fleet " + fleet, {"0\t0\tAAL1", "2\t1\tDLH4", "3\t2\tN123AB", "4\t3\tAAL5", "4 drawn"}},
      // The followed flight is drawn whatever the filters say.
      {"--airline DLH --followed 4", {"2\t1\tDLH4", "4\t3\tAAL5", "2 drawn"}},
      // Every test record sits at 51.5 N, 40.1234 W.
      {"--range 51.5,-40,10", {"0\t0\tAAL1", "2\t1\tDLH4", "3\t2\tN123AB", "4\t3\tAAL5", "4 drawn"}},
      {"--range 39.75,-105,300", {"0 drawn"}},
  };
  // No case here hides both classes, so the both-hidden warning must never appear on stderr.
  for (const Case& c : cases) {
    const Run run = Tool(c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args;
    EXPECT_EQ(run.lines, c.expected) << c.args;
    EXPECT_EQ(run.err.find("You selected"), std::string::npos) << c.args;
  }
}

// Hiding both classes does not give zero records: all four in-flight records are still drawn, and
// the warning is printed.
TEST_F(FilterTool, BothClassesHiddenWarnsOnceAndDrawsBoth) {
  const Run run = Tool("--hide-airline --hide-ga");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lines.back(), "4 drawn");
  const std::string warning =
      "You selected not to view Commercial and General Aviation flights\nNo flights will be shown.\n"
      "Zeltar Skyloom 8 will turn both filters on.\n";
  const std::size_t at = run.err.find(warning);
  ASSERT_NE(at, std::string::npos) << run.err;
  // Searching again from one past the first match proves the warning appears exactly once.
  EXPECT_EQ(run.err.find(warning, at + 1), std::string::npos);
}

// With a data folder, AA becomes AAL and FRA becomes EDDF, whereas "--airline AA" without one
// draws nothing.
TEST_F(FilterTool, DataFolderConvertsCodesAsUpdateDoes) {
  skyloom::testing::DataFolder data;
  EXPECT_EQ(Tool("--data " + data.Dir() + " --airline AA").lines, (Lines{"0\t0\tAAL1", "4\t3\tAAL5", "2 drawn"}));
  EXPECT_EQ(Tool("--data " + data.Dir() + " --airport FRA").lines, (Lines{"2\t1\tDLH4", "1 drawn"}));
}

// Each argument set is rejected: an altitude without a range, an altitude above 70000, a latitude
// of 91, a range with two values or a zero radius, --fleetwatch without a fleet file, a followed
// line past the file's end, an unknown option, and a missing fleet file.
TEST_F(FilterTool, OptionErrorsExitWithOne) {
  for (const char* args : {"--altitude 10", "--altitude 0:70001", "--range 91,0,10", "--range 1,2", "--range 1,2,0",
                           "--fleetwatch", "--followed 99", "--bogus", "--fleet /nonexistent/D006.dat"}) {
    const Run run = Tool(args);
    EXPECT_EQ(run.exitCode, 1) << args;
    // The error text must start with the tool's name and a colon.
    EXPECT_NE(run.err.find("skyloom-tool: "), std::string::npos) << args;
  }
}

}  // namespace
