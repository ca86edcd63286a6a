// The batch forms of `skyloom-tool localtime` and `coord`, as the checks outside the suite call them.
#include <gtest/gtest.h>

#include "tests/platform/RunCommand.h"

#include <QTemporaryDir>
#include <fstream>
#include <string>

namespace skyloom {
namespace {

// Standard error is dropped; the exit code comes back through `exitCode` and stdout is returned
// whole.
std::string RunTool(const std::string& args, int& exitCode) {
  const auto run = test::RunCommand(std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " 2>/dev/null");
  exitCode = run.exitCode;
  return run.out;
}

class PlaceToolTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.path().toStdString() + "/" + name;
    // Binary mode keeps the \r\n line ends exactly as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(PlaceToolTest, LocaltimeBatchEchoesEachLineWithItsLocalTime) {
  const std::string list = Write("D007.dat", "USA\r\nAUSTRALIA\r\n");
  // Columns: offset, country, region, lon, lat, list file or "none", time. Expected: New York
  // 12:00 gives 08:00 with the list and 07:00 with none; Arizona gives 05:00; offset -10 gives the
  // next day at 07:00; "none" at lon -100 gives 03:00 minus six hours, 21:00 the day before.
  const std::string input =
      "5\tUSA\tNew York\t-74\t40.7\t" + list + "\t2026-07-01T12:00\n" +
      "5\tUSA\tNew York\t-74\t40.7\tnone\t2026-07-01T12:00\n" +
      "7\tUSA\tArizona\t-112\t33.4\t" + list + "\t2026-07-01T12:00\n" +
      "-10\tAustralia\tNew South Wales\t151.2\t-33.9\t" + list + "\t2026-01-15T20:00\n" +
      "none\t\t\t-100\t10\tnone\t2026-07-01T03:00\n";
  int code = -1;
  const std::string out = RunTool("localtime --batch " + Write("in.txt", input), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out,
            "5\tUSA\tNew York\t-74\t40.7\t" + list + "\t2026-07-01T12:00\t2026-07-01T08:00\n" +
            "5\tUSA\tNew York\t-74\t40.7\tnone\t2026-07-01T12:00\t2026-07-01T07:00\n" +
            "7\tUSA\tArizona\t-112\t33.4\t" + list + "\t2026-07-01T12:00\t2026-07-01T05:00\n" +
            "-10\tAustralia\tNew South Wales\t151.2\t-33.9\t" + list + "\t2026-01-15T20:00\t2026-01-16T07:00\n" +
            "none\t\t\t-100\t10\tnone\t2026-07-01T03:00\t2026-06-30T21:00\n");
  // Month 13 makes the batch exit 1.
  RunTool("localtime --batch " + Write("bad.txt", "5\tUSA\t\t-74\t40.7\tnone\t2026-13-01T12:00\n"), code);
  EXPECT_EQ(code, 1);
}

TEST_F(PlaceToolTest, CoordBatchTextsAndRouteCoordinates) {
  // lat/lon in range become hemisphere, degrees and minutes; 91 and "x" leave the third field
  // empty; a parse becomes two globe-unit integers, and 60 minutes gives "unchanged".
  const std::string input = "lat\t45.5\nlon\t-0.5\nlat\t91\nlon\tx\nparse\t4530N07345W\nparse\t4560N07345W\n";
  int code = -1;
  const std::string out = RunTool("coord --batch " + Write("in.txt", input), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "lat\t45.5\tN45 30.0\nlon\t-0.5\tW000 30.0\nlat\t91\t\nlon\tx\t\n"
                 "parse\t4530N07345W\t245700000 -398250000\nparse\t4560N07345W\tunchanged\n");
}

}  // namespace
}  // namespace skyloom
