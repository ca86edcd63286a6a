#pragma once
// The end-to-end set-up: the real skyloom-server and skyloom executables of the build, on loopback, with a
// temporary home folder (the small fixture reference files), settings file and runtime folder. The client runs
// off-screen with a 50 ms countdown tick and writes every status bar change to a trace file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CurlHttpFetcher.h"
#include "platform/Stream.h"

namespace skyloom::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

// A child process with extra environment variables and its output in a file.
class Child {
 public:
  Child(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& output) {
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
      std::FILE* out = std::fopen(output.c_str(), "wb");
      if (out) {
        ::dup2(::fileno(out), 1);
        ::dup2(::fileno(out), 2);
      }
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (Running()) {
      ::kill(pid_, SIGKILL);
      Wait(10s);
    }
  }
  bool Running() {
    if (exitCode_) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return false;
    }
    return r == 0;
  }
  // The exit code, or nothing when the process still runs after `limit`.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    Running();
    return exitCode_;
  }
  void Signal(int sig) { ::kill(pid_, sig); }

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

class LiveTraffic : public ::testing::Test {
 public:
  static CurlHttpFetcher& Fetcher() {
    static CurlHttpFetcher f([] { return ProxySettings{}; });
    return f;
  }

 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skyloom-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(Home() / "data");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    for (const auto& entry : fs::directory_iterator(fs::path(SKYLOOM_SOURCE_DIR) / "tests/refdata/fixtures"))
      fs::copy_file(entry.path(), Home() / "data" / entry.path().filename());
  }
  void TearDown() override {
    clients_.clear();
    server_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path Home() const { return root_ / "home"; }
  fs::path Trace() const { return root_ / "trace.txt"; }
  fs::path Log() const { return root_ / "client.log"; }

  // Starts skyloom-server on a free loopback port with the given extra switches and points the client at it.
  void StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {std::string(SKYLOOM_BINARY_DIR) + "/skyloom-server", "--port", "0", "--flights",
                                     "400", "--interval", "3600"};
    argv.insert(argv.end(), extra.begin(), extra.end());  // a later --port wins
    server_.reset();
    std::error_code ec;
    fs::remove(root_ / "server.out", ec);
    server_ = std::make_unique<Child>(argv, std::vector<std::string>{}, root_ / "server.out");
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(root_ / "server.out").find("listening on http://") != std::string::npos; },
                          60s))
        << ReadFile(root_ / "server.out");
    const std::string out = ReadFile(root_ / "server.out");
    const auto at = out.find("listening on ") + 13;
    base_ = out.substr(at, out.find('\n', at) - at);
    std::ofstream(Home() / "data/S001.dat") << base_ << "/cgi-bin/QVTR_SV/QVTR_SV_user.dll\n";
  }

  // Flips a fault switch of the running server through its loopback admin query.
  void SetFault(const std::string& name, double p, std::optional<double> seconds = std::nullopt) {
    std::string q = base_ + "/skyloom-admin/fault?name=" + name + "&p=" + std::to_string(p);
    if (seconds) q += "&seconds=" + std::to_string(*seconds);
    ASSERT_NE(Fetcher().FetchText(q), "") << q;
  }

  // Starts the client on the home folder; `extra` arguments follow (a later "--home" wins).
  Child& StartClient(const std::vector<std::string>& extra = {}) {
    const std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "SKYLOOM_CONFIG=" + (root_ / "settings.ini").string(),
        "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
        "SKYLOOM_TICK_MS=50",
        "SKYLOOM_STATUS_TRACE=" + Trace().string(),
        "http_proxy=", "HTTP_PROXY=",
    };
    std::vector<std::string> argv{std::string(SKYLOOM_BINARY_DIR) + "/skyloom", "--home", Home().string(),
                                  "--log-file", Log().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    clients_.push_back(std::make_unique<Child>(argv, env, ClientOutput(clients_.size())));
    return *clients_.back();
  }
  // Standard output and error of the client started as number `n` (from 0).
  fs::path ClientOutput(std::size_t n) const { return root_ / ("client" + std::to_string(n) + ".out"); }

 public:
  std::vector<std::string> TraceLines() const { return Lines(ReadFile(Trace())); }
  static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

 protected:
  // Index of the first trace line at or after `from` equal to `line`, or -1.
  int Find(const std::string& line, int from = 0) const {
    const auto lines = TraceLines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<std::size_t>(i)] == line) return i;
    return -1;
  }
  int FindPrefix(const std::string& prefix, int from = 0) const {
    const auto lines = TraceLines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) return i;
    return -1;
  }
  // Waits for a trace line (exact) at or after `from`; returns its index or -1 after the limit.
  int WaitForLine(const std::string& line, int from = 0, std::chrono::milliseconds limit = 60s) {
    int at = -1;
    WaitUntil([&] { return (at = Find(line, from)) >= 0; }, limit);
    return at;
  }
  int WaitForPrefix(const std::string& prefix, int from = 0, std::chrono::milliseconds limit = 60s) {
    int at = -1;
    WaitUntil([&] { return (at = FindPrefix(prefix, from)) >= 0; }, limit);
    return at;
  }

  const std::string& Base() const { return base_; }

  fs::path root_;
  std::string base_;
  std::unique_ptr<Child> server_;
  std::vector<std::unique_ptr<Child>> clients_;
};

// Trace lines of the status bar: panel number, a tab, the text.
inline std::string Panel(int panel, const std::string& text) { return std::to_string(panel) + "\t" + text; }

inline const std::string kAdding = Panel(1, "Adding new flight data to application.");
inline const std::string kUnreachable =
    Panel(1, "Unable to contact server. Trying again in 10 seconds. Click here for details...");
inline const std::string kInvalid =
    Panel(1, "Invalid data received from the server. Will try to download again in 10 seconds.");

}  // namespace skyloom::e2e
