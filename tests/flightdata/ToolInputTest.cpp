// Every skyloom-tool command that reads a file named on its command line, handed what a user may hand it by
// mistake: a folder, a FIFO, a file it may not read, a file larger than the input cap. Each must end at once
// with exit code 1 and a message naming the problem.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string err;
};

// Runs the tool under a time limit (exit code 124 when it had to be stopped); as an ordinary user when asked and
// the tests run as root, who may read any file.
ToolRun RunTool(const std::string& args, const fs::path& scratch, bool ordinaryUser = false) {
  const fs::path errPath = scratch / "stderr.txt";
  std::string prefix = "timeout 30 ";
  if (ordinaryUser && ::geteuid() == 0) prefix += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const std::string cmd =
      prefix + std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " >/dev/null 2>" + errPath.string();
  ToolRun run;
  const int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errPath, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

class ToolInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skyloom-toolinput-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Open to the ordinary user the unreadable case runs as: only the file itself is closed to it.
    fs::permissions(dir_, fs::perms::all);
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0666), 0);
    std::ofstream(dir_ / "secret") << "0";
    fs::permissions(dir_ / "secret", fs::perms::none);
    std::ofstream(dir_ / "huge");
    fs::resize_file(dir_ / "huge", (std::uintmax_t{512} << 20) + 1);  // sparse: costs no disk
    fs::create_directory(dir_ / "out");
    fs::permissions(dir_ / "out", fs::perms::all);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ToolInput, EveryCommandNamesTheProblemWithItsInputFile) {
  const std::string sample = std::string(SKYLOOM_SOURCE_DIR) + "/data/sample/flights-sample.txt";
  const std::string out = (dir_ / "out").string();
  // Each command line with {} where the bad input goes.
  const std::vector<std::string> commands = {
      "container info {}",
      "container decode {}",
      "container encode --mode 2 {} -o " + out + "/c.ant",
      "flights {}",
      "flights --blocked {} " + sample,
      "lists --png " + out + "/l.png {}",
      "render -o " + out + "/r.png --flights {}",
      "render -o " + out + "/r.png {}",
      "layer info {}",
      "layer dump {}",
      "mapwin layers --home " + out + " --map {}",
      "match --batch {}",
      "search {}",
      "search --blocked {} " + sample,
      "filter {}",
      "filter --fleet {} --fleetwatch " + sample,
  };
  struct Problem {
    const char* file;
    const char* reason;
  };
  for (const Problem& p : {Problem{"folder", "is a directory"}, Problem{"pipe", "is a FIFO, not a regular file"},
                           Problem{"secret", "permission denied"}, Problem{"huge", "is larger than 512 MiB"}}) {
    const std::string path = (dir_ / p.file).string();
    for (std::string command : commands) {
      command.replace(command.find("{}"), 2, path);
      SCOPED_TRACE(command);
      const ToolRun run = RunTool(command, dir_ / "out", std::string(p.file) == "secret");
      EXPECT_EQ(run.exitCode, 1) << (run.exitCode == 124 ? "waited on the input" : "") << "\n" << run.err;
      EXPECT_NE(run.err.find("'" + path + "': " + p.reason), std::string::npos) << run.err;
    }
  }
}

}  // namespace
