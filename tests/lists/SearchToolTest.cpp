// Runs `skyloom-tool match --batch` and `skyloom-tool search` as a user would, on the sample flight file.
#include <gtest/gtest.h>

#include "tests/platform/RunCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "flightdata/ServerInterface.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string out;
};

// Stderr goes to /dev/null, so out holds only stdout. The arguments are pasted in unquoted, so the
// shell parses the quotes written into each test's arguments.
ToolRun RunTool(const std::string& args) {
  const std::string cmd = std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " 2>/dev/null";
  ToolRun run;
  const skyloom::test::CommandRun command = skyloom::test::RunCommand(cmd);
  run.exitCode = command.exitCode;
  run.out = command.out;
  return run;
}

// The file name is fixed per name, so each call with the same name, such as "bad" inside a loop,
// overwrites the previous file before the tool reads it.
std::string TempFile(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() / ("skyloom-searchtool-" + name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// The search results below depend on this file's records and their indexes, for example record 4
// being the blocked GLF4.
const std::string kSample = std::string(SKYLOOM_SOURCE_DIR) + "/data/sample/flights-sample.txt";

}  // namespace

TEST(SearchTool, MatchBatchAnswersEveryLineInOrder) {
  const std::string lines =
      "wildcard\tAAL1*\tAAL123\n"
      "wildcard\t*1\tAAL101\n"
      "wildcard\tA*A\tA\n"
      "wildcard\t\t\n"
      "wildcard\t AAL*\tAAL1\n"
      "wildcard\tAAL 1?\taal 1\n"
      "airport\tJFK\tKJFK\n"
      "airport\t-KJFK\tKJFK\n"
      "airport\tkjfk\tKJFK\n"
      "airport\t\t\n";
  const ToolRun run = RunTool("match --batch " + TempFile("match", lines));
  EXPECT_EQ(run.exitCode, 0);
  // Each line echoes its input and adds a tab and 1 or 0. "A*A" fails on "A"; an empty pattern
  // matches empty text; a leading space in " AAL*" stops the match; "AAL 1?" matches "aal 1"
  // despite the case and the shorter text. For airports, "JFK" matches "KJFK", but "-KJFK" and
  // lower-case "kjfk" do not.
  EXPECT_EQ(run.out,
            "wildcard\tAAL1*\tAAL123\t1\n"
            "wildcard\t*1\tAAL101\t1\n"
            "wildcard\tA*A\tA\t0\n"
            "wildcard\t\t\t1\n"
            "wildcard\t AAL*\tAAL1\t0\n"
            "wildcard\tAAL 1?\taal 1\t1\n"
            "airport\tJFK\tKJFK\t1\n"
            "airport\t-KJFK\tKJFK\t0\n"
            "airport\tkjfk\tKJFK\t0\n"
            "airport\t\t\t1\n");

  // The bad inputs are: too few fields, an unknown kind, too many fields, and a blank line between
  // valid lines. Any of them makes the whole run fail with exit 1 and no output, even the valid
  // first line.
  for (const char* bad : {"wildcard\tA\n", "glob\tA\tA\n", "airport\tA\tB\tC\n", "wildcard\tA\tA\n\nairport\tA\tA\n"}) {
    const ToolRun failed = RunTool("match --batch " + TempFile("bad", bad));
    EXPECT_EQ(failed.exitCode, 1) << bad;
    EXPECT_EQ(failed.out, "") << bad;
  }
}

TEST(SearchTool, SearchPrintsCountAndResultLines) {
  ToolRun run = RunTool("search --airport kjfk --sort 'Flight ID' " + kSample);
  EXPECT_EQ(run.exitCode, 0);
  // Although batch "airport kjfk" answers 0, the search's --airport kjfk finds KJFK flights at
  // either end of the route. Each result line gives the record index, id, state, origin,
  // destination and aircraft type, in flight-id order.
  EXPECT_EQ(run.out,
            "5 Flights found.\n"
            "6\tAAL100\tP\tKJFK\tKLAX\tA321\n"
            "2\tAFR006\tA\tLFPG\tKJFK\tA359\n"
            "0\tBAW117\tA\tEGLL\tKJFK\tB744\n"
            "1\tDLH400\tA\tEDDF\tKJFK\tA346\n"
            "7\tKLM641\tL\tEHAM\tKJFK\tB77W\n");

  // A value may begin with "-"; the default keys put the in-flight records by airline, origin and time.
  run = RunTool("search --origin -kjfk --destination ' klas ' --state 'In Flight' " + kSample);
  EXPECT_EQ(run.out, "1 Flights found.\n4\tBLOCKED\tA\tKVNY\tKLAS\tGLF4\n");
  // An empty key between commas is accepted.
  run = RunTool("search --origin -kjfk --state Landed --sort Status,,Origin " + kSample);
  EXPECT_EQ(run.out, "1 Flights found.\n7\tKLM641\tL\tEHAM\tKJFK\tB77W\n");
  run = RunTool("search --state Landed " + kSample);
  EXPECT_EQ(run.out, "0 Flights found.\n") << "the state alone starts no search";

  // A permitted blocked flight is found under its own identifier.
  EXPECT_EQ(RunTool("search --flight-id 'n77*' " + kSample).out, "0 Flights found.\n");
  // The encoded reply is passed through --blocked and lets record 4, listed as BLOCKED otherwise,
  // be found under N77XY.
  const std::string reply = TempFile("blocked", skyloom::EncodeReply("N77XY,;"));
  EXPECT_EQ(RunTool("search --flight-id 'n77*' --blocked " + reply + " " + kSample).out,
            "1 Flights found.\n4\tN77XY\tA\tKVNY\tKLAS\tGLF4\n");

  // The rejected arguments are an unknown state, an unknown sort key, six sort keys and an unknown
  // option. Each exits 1 and prints nothing.
  for (const char* bad : {"--state Flying", "--sort Status,Gate", "--sort Status,Status,Status,Status,Status,Status",
                          "--colour red"}) {
    const ToolRun failed = RunTool(std::string("search ") + bad + " --airline AAL " + kSample);
    EXPECT_EQ(failed.exitCode, 1) << bad;
    EXPECT_EQ(failed.out, "") << bad;
  }
}
