// Runs `skyloom-tool flightplan` as a user would, on replies saved as the server sends them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/RunCommand.h"
#include "flightdata/ServerInterface.h"

namespace {

// Standard error is discarded, so `run.out` holds only what the tool writes to standard output,
// and the tests compare it byte for byte.
skyloom::test::CommandRun RunTool(const std::string& args) {
  return skyloom::test::RunCommand(std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool flightplan " + args +
                                   " 2>/dev/null");
}

// The reply file as the server sends it: scrambled, between the markers.
std::string ReplyFile(const std::string& name, const std::string& text) {
  // Each case name gets its own file in the temporary directory, so cases in one run never read
  // one another's replies.
  const auto path = std::filesystem::temp_directory_path() / ("skyloom-flightplantool-" + name);
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the tool is started on it.
  std::ofstream(path, std::ios::binary) << skyloom::EncodeReply(text);
  return path.string();
}

// Passing this folder with --data lets airport identifiers such as EGLL and KJFK be placed;
// without it, every airport token comes out as a skip line.
const std::string kData = std::string(SKYLOOM_SOURCE_DIR) + "/tests/refdata/fixtures";

// The double space in the route collapses to single spaces on the route line, and each token
// becomes a point or a skip line in route order. The CR LF inside the last item is printed as a
// literal backslash-n, so the memo stays on one output line. The memo comes after the status only
// because the flight is followed.
TEST(FlightPlanTool, FollowedFlightPrintsRoutePointsStatusAndMemo) {
  const auto run = RunTool("--reply " +
                           ReplyFile("full", "BAW117,EGLL-KJFK,EGLL 5130N02000W  4530N07345W 9959N99959E DCT KJFK,"
                                             "B744,F350,summary,(FPL-BAW117-IS\r\n-B744/H)") +
                           " --flight BAW117 --origin EGLL --followed --data " + kData);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "route\tBAW117\tEGLL 5130N02000W 4530N07345W 9959N99959E DCT KJFK\n"
            "point\tEGLL\t51.477500\t-0.461389\n"
            "point\t5130N02000W\t51.500000\t-20.000000\n"
            "point\t4530N07345W\t45.500000\t-73.750000\n"
            "skip\t9959N99959E\n"
            "skip\tDCT\n"
            "point\tKJFK\t40.639751\t-73.778925\n"
            "status\tFlight Plan Available. Move mouse over the flight to see it\n"
            "memo\t(FPL-BAW117-IS\\n-B744/H)\n");
}

// All cases ask for AAL1 from KJFK. A memo line appears only with --followed. A "not available"
// reply, an empty reply or one with only two items gives "Not available" and prints the memo
// before the status. Otherwise the status comes first. An empty last item falls back to the item
// before it, and two empty items give "Flight Plan Not Available". An empty route prints no route
// line, yet the status still says available.
TEST(FlightPlanTool, RepliesAndFlightsThatChangeNoMemo) {
  struct Case {
    const char* name;
    std::string reply;
    std::string extra;
    std::string out;
  } cases[] = {
      {"another flight: no memo", "AAL1,x,KJFK,plan", "",
       "route\tAAL1\tKJFK\nskip\tKJFK\nstatus\tFlight Plan Available. Move mouse over the flight to see it\n"},
      {"not available, followed", "Flight plan not available", "--followed",
       "memo\tNot available\nstatus\tFlight Plan not Available\n"},
      {"not available, another flight", "Flight plan not available", "", "status\tFlight Plan not Available\n"},
      {"empty reply", "", "--followed", "memo\tNot available\nstatus\tFlight Plan not Available\n"},
      {"two items", "AAL1,KJFK", "--followed", "memo\tNot available\nstatus\tFlight Plan not Available\n"},
      {"ten-character identifier, empty last item", "N123456789,x,4530N07345W,summary,", "--followed",
       "route\tN123456789\t4530N07345W\npoint\t4530N07345W\t45.500000\t-73.750000\n"
       "status\tFlight Plan Available. Move mouse over the flight to see it\nmemo\tsummary\n"},
      {"empty route, text shown", "AAL1,x,,plan", "--followed",
       "status\tFlight Plan Available. Move mouse over the flight to see it\nmemo\tplan\n"},
      {"no text", "AAL1,x,KJFK,,", "--followed",
       "route\tAAL1\tKJFK\nskip\tKJFK\nstatus\tFlight Plan Available. Move mouse over the flight to see it\n"
       "memo\tFlight Plan Not Available\n"},
  };
  // The counter gives every case its own reply file name.
  int n = 0;
  for (const auto& c : cases) {
    // No --data: identifiers are unknown.
    const auto run = RunTool("--reply " + ReplyFile("case" + std::to_string(n++), c.reply) +
                             " --flight AAL1 --origin KJFK " + c.extra);
    EXPECT_EQ(run.exitCode, 0) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
  }
}

// Every bad invocation exits with 1 and writes nothing to standard output. This includes a reply
// file that cannot be read and a data folder with no airport table.
TEST(FlightPlanTool, BadArgumentsExitOne) {
  const std::string reply = ReplyFile("args", "AAL1,x,KJFK,plan");
  const std::string cases[] = {
      "",
      "--flight AAL1 --origin KJFK",                                            // no reply and no server
      "--reply " + reply + " --server http://127.0.0.1:1 --flight AAL1 --origin KJFK",  // both
      "--reply " + reply + " --origin KJFK",                                    // no flight
      "--reply " + reply + " --flight AAL1",                                    // no origin
      "--reply " + reply + " --flight AAL1 --origin KJFK --colour red",         // unknown option
      "--reply " + reply + " --flight AAL1 --origin",                           // option without value
      "--reply /nonexistent/reply --flight AAL1 --origin KJFK",                 // unreadable reply
      "--reply " + reply + " --flight AAL1 --origin KJFK --data /nonexistent",  // no airport table
  };
  for (const auto& args : cases) {
    const auto run = RunTool(args);
    EXPECT_EQ(run.exitCode, 1) << args;
    EXPECT_EQ(run.out, "") << args;
  }
}

// A fetch that fails behaves like the "empty reply" case above: the exit code is 0 and the output
// says not available.
TEST(FlightPlanTool, UnreachableServerIsAnEmptyReply) {
  const auto run = RunTool("--server http://127.0.0.1:1 --flight AAL1 --origin KJFK --followed");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "memo\tNot available\nstatus\tFlight Plan not Available\n");
}

}  // namespace
