#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QApplication>

#include "AppTestSupport.h"

#include "globe/engine/Duded3.h"
#include "lists/FleetWatch.h"
#include "mapwin/DesktopFile.h"
#include "mapwin/MapSetup.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"

using namespace skyloom;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::string bytes;
  if (!ReadFileBytes(path.string(), bytes)) return "<unreadable>";
  return bytes;
}

std::vector<std::string> MapTexts();

// One file the client writes, with its two versions and the real code path that writes each.
struct SavedFile {
  std::string name;
  fs::path path;
  std::function<void(int version)> save;  // version 0 or 1
  std::string versions[2];
};

// Large enough that a write takes a while, so most kills land inside one.
std::string Filler(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::vector<SavedFile> FilesIn(const fs::path& dir) {
  std::vector<SavedFile> files;
  files.push_back({"settings", dir / "8.ini",
                   [path = (dir / "8.ini").string()](int v) {
                     // Every write saves the whole file, so one key is one version.
                     Settings s(path);
                     s.WriteString("History", "recent", Filler(v ? 'b' : 'a', 200000));
                   },
                   {}});
  files.push_back({"fleet watch", dir / "D006.dat",
                   [path = (dir / "D006.dat").string()](int v) {
                     std::vector<std::string> entries;
                     for (int k = 0; k < 20000; ++k) entries.push_back((v ? "DAL" : "AAL") + std::to_string(k));
                     WriteFleetFile(path, entries);
                   },
                   {}});
  // The map and desktop files go through the same atomic writer as their commands (Save Map, SaveDesktop).
  files.push_back({"map file", dir / "Trip.ml3",
                   [path = (dir / "Trip.ml3").string(), texts = MapTexts()](int v) {
                     WriteFileAtomic(path, texts[v]);
                   },
                   {}});
  files.push_back({"desktop", dir / "V005.dat",
                   [path = (dir / "V005.dat").string()](int v) {
                     std::vector<DesktopRecord> records(kDesktopMaxRecords);
                     for (int k = 0; k < kDesktopMaxRecords; ++k) {
                       records[k].mapFile = "map/Window" + std::to_string(k) + ".ml3";
                       records[k].state = DesktopWindowState::Normal;
                       records[k].geometry = DesktopGeometry{10 * k, 10 * k, 600 + v, 400};
                       records[k].filters.aircraftText = v ? "B738,A320" : "E190";
                     }
                     WriteFileAtomic(path, FormatDesktop(records));
                   },
                   {}});
  return files;
}

std::vector<std::string> MapTexts() {
  apptest::App();
  std::vector<std::string> texts;
  for (bool night : {false, true}) {
    TDuded3 globe;
    globe.SetClientSize(800, 600);
    texts.push_back(BuildMapSetup(globe, MapSetupFlags{night, false}));
  }
  return texts;
}

int StrayTemporaries(const fs::path& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) ++n;
  return n;
}

// False when nothing arrives on `fd` within a minute.
bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&p, 1, 60000);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// The writer reports each finished round of saves on a pipe: the parent times its kills from those reports, as
// a fixed delay after the fork falls before the first write whenever the machine is busy.
class WriterRounds {
 public:
  explicit WriterRounds(int readEnd) : fd_(readEnd) {}
  ~WriterRounds() { ::close(fd_); }
  // False when no report came within the timeout or the writer is gone.
  bool Next() {
    for (;;) {
      if (!WaitReadable(fd_)) return false;
      char c;
      const ssize_t r = ::read(fd_, &c, 1);
      if (r < 0 && errno == EINTR) continue;
      return r == 1;
    }
  }

 private:
  int fd_;
};

// Tells when a writer starts writing a file in the folder: a temporary file of its name appears (or, were the
// writer to write in place, the file itself changes).
class WriteWatch {
 public:
  explicit WriteWatch(const fs::path& dir) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MODIFY) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~WriteWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  // Forgets what happened so far.
  void Drain() {
    alignas(inotify_event) char buffer[4096];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
  }
  // False when no write of `target` began within the timeout.
  bool WaitForWriteOf(const fs::path& target) {
    const std::string prefix = target.filename().string();
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      if (!WaitReadable(fd_)) return false;
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string_view(event->name).starts_with(prefix)) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

[[noreturn]] void RunWriter(std::vector<SavedFile>& files, int reportEnd) {
  try {
    for (int v = 1;; v ^= 1) {
      for (SavedFile& f : files) f.save(v);
      const char round = 'r';
      if (::write(reportEnd, &round, 1) < 0 && errno != EAGAIN) ::_exit(3);
    }
  } catch (...) {
    ::_exit(4);
  }
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

// A client killed with SIGKILL while it saves leaves every file whole: the old version or the new one, never a
// cut or empty file (settings, Fleet Watch, map and desktop files). The child runs the real writers in a loop,
// alternating the two versions; the parent kills it 250 times: every other kill at a random moment of a round
// of saves, the others aimed into a write of each file in turn, shortly after its write begins (most
// of a round goes to building the texts, so random moments alone seldom hit a write).
TEST(KillDuringSave, EveryFileIsTheOldOrTheNewVersion) {
  const fs::path dir = fs::temp_directory_path() / ("skyloom-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<SavedFile> files = FilesIn(dir);
  for (SavedFile& f : files) {
    for (int v : {1, 0}) {
      f.save(v);
      f.versions[v] = ReadAll(f.path);
    }
    ASSERT_NE(f.versions[0], f.versions[1]) << f.name;
  }
  WriteWatch watch(dir);
  ASSERT_TRUE(watch.Ok()) << "inotify: " << std::strerror(errno);

  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> phase(0.0, 1.0);
  std::uniform_int_distribution<int> intoWrite(0, 40);  // microseconds after the write begins
  int killedMidWrite = 0, aimedMidWrite = 0;
  constexpr int kKills = 250;
  for (int kill = 0; kill < kKills; ++kill) {
    const bool aimed = kill % 2 == 1;
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      ::fcntl(report[1], F_SETFL, O_NONBLOCK);
      RunWriter(files, report[1]);
    }
    ::close(report[1]);
    bool running;
    {
      WriterRounds rounds(report[0]);
      // One whole round first: it also clears what the writer killed before left behind.
      running = rounds.Next();
      if (running && aimed) {
        watch.Drain();
        // Each of the files in turn.
        running = watch.WaitForWriteOf(files[static_cast<std::size_t>(kill / 2) % files.size()].path);
        std::this_thread::sleep_for(std::chrono::microseconds(intoWrite(rng)));
      } else if (running) {
        const auto start = std::chrono::steady_clock::now();
        running = rounds.Next();
        const auto round = std::chrono::steady_clock::now() - start;
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(round * phase(rng)));
      }
      ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(running && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer did not run its rounds until killed: " << Describe(status);
    if (StrayTemporaries(dir) > 0) {
      ++killedMidWrite;
      if (aimed) ++aimedMidWrite;
    }
    for (const SavedFile& f : files) {
      const std::string bytes = ReadAll(f.path);
      ASSERT_TRUE(bytes == f.versions[0] || bytes == f.versions[1])
          << f.name << " is cut after kill " << kill << " (" << bytes.size() << " bytes; versions "
          << f.versions[0].size() << " and " << f.versions[1].size() << ")";
    }
  }
  std::printf("%d of %d kills landed inside a write (%d of the %d aimed at one)\n", killedMidWrite, kKills,
              aimedMidWrite, kKills / 2);
  EXPECT_GT(killedMidWrite, 0) << "no kill interrupted a write: the loop proves nothing";

  // The next save of each file clears what the killed writers left behind.
  for (SavedFile& f : files) f.save(0);
  EXPECT_EQ(StrayTemporaries(dir), 0);
  fs::remove_all(dir);
}
