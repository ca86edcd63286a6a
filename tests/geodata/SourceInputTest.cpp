// The generator's source files: read whole (gunzipped when packed) or refused with the reason, never waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "NavData.h"

using namespace skyloom::geodata;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh folder under /tmp. TearDown removes it through an error_code, so cleanup
// never throws even if the test left the folder half built.
class SourceInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skyloom-geodata-input-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Returns the message of a std::runtime_error, or "(no error)" when the call returns. Other
  // exception types pass through and fail the test.
  std::string ErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "(no error)";
  }
  fs::path dir_;
};

TEST_F(SourceInput, PlainAndGzippedFilesReadWhole) {
  const std::string plain = (dir_ / "plain.dat").string();
  std::ofstream(plain, std::ios::binary) << "I\n1000 Version\n";
  EXPECT_EQ(ReadMaybeGzip(plain), "I\n1000 Version\n");
  // Two members one after the other, as appending with gzip writes them.
  const std::string packed = (dir_ / "packed.dat.gz").string();
  // Each gzopen in "ab" mode appends a separate gzip member. ReadMaybeGzip must read past the end
  // of the first member to return both texts.
  for (const char* part : {"first member\n", "second member\n"}) {
    gzFile f = gzopen(packed.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    gzputs(f, part);
    gzclose(f);
  }
  EXPECT_EQ(ReadMaybeGzip(packed), "first member\nsecond member\n");
  std::string cut;
  {
    std::ifstream in(packed, std::ios::binary);
    cut.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The gzip header alone takes 10 bytes, so 12 bytes leave a compressed stream cut short. That
  // must raise an error, not return partial text.
  std::ofstream((dir_ / "cut.dat.gz").string(), std::ios::binary) << cut.substr(0, 12);
  EXPECT_NE(ErrorOf([&] { ReadMaybeGzip((dir_ / "cut.dat.gz").string()); }), "(no error)");
}

TEST_F(SourceInput, FoldersAndFifosAreNamedNotWaitedOn) {
  // The names end in .dat.gz, so the refusal has to come from the file's type and not its
  // extension.
  fs::create_directory(dir_ / "awy.dat.gz");
  // Opening a FIFO for reading blocks until a writer appears, so the reader must refuse it by type
  // before any open.
  ASSERT_EQ(::mkfifo((dir_ / "nav.dat.gz").c_str(), 0600), 0);
  const std::string folder = (dir_ / "awy.dat.gz").string(), fifo = (dir_ / "nav.dat.gz").string();
  EXPECT_EQ(ErrorOf([&] { ReadMaybeGzip(folder); }), "cannot read '" + folder + "': is a directory");
  EXPECT_EQ(ErrorOf([&] { ReadMaybeGzip(fifo); }), "cannot read '" + fifo + "': is a FIFO, not a regular file");
  // CheckSourceFile gives the same message as ReadMaybeGzip for a folder.
  EXPECT_EQ(ErrorOf([&] { CheckSourceFile(folder); }), "cannot read '" + folder + "': is a directory");
}

// The generator program as a user runs it, with source files that are not files: it names each and goes on.
TEST_F(SourceInput, GeneratorNamesSourcesThatAreNotFiles) {
  const std::string program = std::string(SKYLOOM_BINARY_DIR) + "/skyloom-geodata";
  if (!fs::exists(program)) GTEST_SKIP() << "skyloom-geodata is built only where GDAL is installed";
  const fs::path fg = dir_ / "sources/flightgear/usr/share/games/flightgear";
  fs::create_directories(fg / "Navaids/awy.dat.gz");  // a folder where the airways file belongs
  fs::create_directories(fg / "Geodata");
  ASSERT_EQ(::mkfifo((fg / "Navaids/fix.dat.gz").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((fg / "Geodata/ne_10m_lakes.shp").c_str(), 0600), 0);
  // The timeout turns a hang on a FIFO into exit code 124. The --only list limits the run to the
  // three layers whose sources were broken.
  const std::string cmd = "timeout 60 " + program + " --sources " + (dir_ / "sources").string() + " --data " +
                          (dir_ / "data").string() + " --maps " + (dir_ / "maps").string() +
                          " --only L001,L006,L007 >/dev/null 2>" + (dir_ / "err.txt").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // Exit code 1 means the program reported each failure and still finished. Code 124 is labelled
  // as waiting on a FIFO.
  EXPECT_EQ(WEXITSTATUS(status), 1) << (WEXITSTATUS(status) == 124 ? "waited on a FIFO" : "");
  std::ifstream in(dir_ / "err.txt");
  const std::string err(std::istreambuf_iterator<char>(in), {});
  // Each message names the program, the layer and the path, and must end its own line.
  for (const std::string& line :
       {"skyloom-geodata: L001: cannot read '" + (fg / "Geodata/ne_10m_lakes.shp").string() +
            "': is a FIFO, not a regular file",
        "skyloom-geodata: L006: cannot read '" + (fg / "Navaids/awy.dat.gz").string() + "': is a directory",
        "skyloom-geodata: L007: cannot read '" + (fg / "Navaids/fix.dat.gz").string() +
            "': is a FIFO, not a regular file"})
    EXPECT_NE(err.find(line + "\n"), std::string::npos) << err;
}

}  // namespace
