// Runs `skyloom-tool decoder-id` as a user would, on the sample flight file and the fixture airline table.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/RunCommand.h"

namespace {

skyloom::test::CommandRun DecoderId(const std::string& args) {
  return skyloom::test::RunCommand(std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool decoder-id " + args +
                                   " 2>/dev/null");
}

const std::string kSample = std::string(SKYLOOM_SOURCE_DIR) + "/data/sample/flights-sample.txt";
const std::string kData = "--data " + std::string(SKYLOOM_SOURCE_DIR) + "/tests/refdata/fixtures";

TEST(DecoderTool, StatusTextThenSelectedLineOrNothing) {
  struct Case {
    std::string args, out;
  } cases[] = {
      {kData + " 'ACARS\nFlight id: AA0100 ETA' " + kSample,
       "Flight found. AAL100 (A321 from KJFK to KLAX)\nselected\t6\n"},
      {kData + " 'Flight id: LH0400' " + kSample, "Flight found. DLH400 (A346 from EDDF to KJFK)\nselected\t1\n"},
      // The first record is selected at start; naming it still reports its line.
      {"'Flight id: BAW117' " + kSample, "Flight found. BAW117 (B744 from EGLL to KJFK)\nselected\t0\n"},
      // Without the airline table AA stays AA.
      {"'Flight id: AA0100' " + kSample, "Flight not found\n"},
      {kData + " 'Flight id: AA0000' " + kSample, "Flight not found\n"},
      {kData + " 'Flight id:' " + kSample, ""},
      {kData + " 'Flight id:   ' " + kSample, ""},
      {kData + " 'no identifier' " + kSample, ""},
  };
  for (const Case& c : cases) {
    const auto run = DecoderId(c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args;
    EXPECT_EQ(run.out, c.out) << c.args;
  }
}

TEST(DecoderTool, BadArgumentsExitOne) {
  const std::string bad[] = {"'Flight id: AA0012'", "--data", "--bogus x " + kSample,
                             "'Flight id: AA0012' " + kSample + " extra", "'Flight id: AA0012' /nonexistent/flights.txt"};
  for (const std::string& args : bad) {
    const auto run = DecoderId(args);
    EXPECT_EQ(run.exitCode, 1) << args;
    EXPECT_EQ(run.out, "") << args;
  }
}

}  // namespace
