// The client's start-up with what a user may hand it: a flight data file on the command line.
#include "tests/e2e/E2eSupport.h"

#include "flightdata/ContainerFormat.h"
#include "flightdata/ContainerWriter.h"

namespace skyloom::e2e {
namespace {

using Startup = LiveTraffic;

// A file named with --load is decoded as strictly as a download: a damaged container is reported and the
// client loads nothing of it.
TEST_F(Startup, LoadingADamagedContainerReportsItAndLoadsNothing) {
  std::string text = "020261213101500 Skyloom\n";
  while (text.size() < 6000) text += "ABAW117    EGLLKJFK\n";
  std::string bytes = WriteContainer(text, {2, 2000, FlightDataPassword()});
  const std::size_t second = ReadLe32(reinterpret_cast<const std::uint8_t*>(bytes.data() + 128 + 12));
  bytes.resize(second + 20);  // the block list is cut inside the second block
  const fs::path file = root_ / "cut.txt.ant";
  std::ofstream(file, std::ios::binary) << bytes;
  Child& client = StartClient({"--load", file.string()});
  const auto code = client.Wait(60s);
  ASSERT_TRUE(code.has_value()) << "the client runs on with a damaged file";
  EXPECT_EQ(*code, 1);
  const std::string out = ReadFile(ClientOutput(0));
  EXPECT_NE(out.find("cannot load flight data file '" + file.string() +
                     "': Invalid flight data file: the block list is cut short."),
            std::string::npos)
      << out;
  EXPECT_EQ(FindPrefix("0\tTotal: "), -1) << "nothing was loaded";
}

}  // namespace
}  // namespace skyloom::e2e
