// The client's start-up with what a user may hand it: a flight data file on the command line, a home folder
// that does not exist, a settings file it cannot read; and what it tells when the server turns it away.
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

TEST_F(Startup, HomeFolderThatDoesNotExistIsReportedAndNothingIsCreated) {
  const fs::path missing = root_ / "no-such-home";
  Child& client = StartClient({"--home", missing.string()});
  const auto code = client.Wait(60s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  const std::string out = ReadFile(ClientOutput(0));
  EXPECT_NE(out.find("skyloom: The home folder '" + missing.string() + "' does not exist."), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(Startup, UnreadableSettingsFileIsKeptAsideWithAStatusMessage) {
  const fs::path settings = root_ / "settings.ini";
  const std::string damaged("[General]\npanel1=0\n\0\0\0", 22);
  std::ofstream(settings, std::ios::binary) << damaged;
  StartServer();
  StartClient();
  EXPECT_GE(WaitForLine(Panel(1, "The settings file could not be read (damaged); it was kept as settings.ini.bad and "
                                 "defaults are used.")),
            0)
      << ReadFile(Log());
  EXPECT_EQ(ReadFile(root_ / "settings.ini.bad"), damaged);
  // The run goes on with the defaults and saves them into a new file.
  EXPECT_GE(WaitForPrefix("0\tTotal: "), 0);
  EXPECT_NE(ReadFile(settings).find("QVTRpath="), std::string::npos);
}

// An account e-mail so long that the server will not take the check address: the status line says so instead
// of calling the server unreachable.
TEST_F(Startup, CheckAddressRefusedForItsLengthSaysWhy) {
  std::ofstream(root_ / "settings.ini") << "[General]\naccountemail=" << std::string(9000, 'a') << "@example.com\n";
  StartServer();
  StartClient();
  EXPECT_GE(WaitForPrefix(Panel(1, "The server refused the request because its address is too long (")), 0)
      << ReadFile(Log());
  EXPECT_EQ(Find(kUnreachable), -1);
}

}  // namespace
}  // namespace skyloom::e2e
