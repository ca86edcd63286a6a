#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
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

}  // namespace

// A client killed with SIGKILL while it saves leaves every file whole: the old version or the new one, never a
// cut or empty file (settings, Fleet Watch, map and desktop files). The child runs the real writers in a loop,
// alternating the two versions; the parent kills it at a random moment, 250 times.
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

  std::mt19937 rng(20261213);
  std::uniform_int_distribution<int> delay(0, 6000);
  int killedMidWrite = 0;
  constexpr int kKills = 250;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int v = 1;; v ^= 1)
        for (SavedFile& f : files) f.save(v);
    }
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
    if (StrayTemporaries(dir) > 0) ++killedMidWrite;
    for (const SavedFile& f : files) {
      const std::string bytes = ReadAll(f.path);
      ASSERT_TRUE(bytes == f.versions[0] || bytes == f.versions[1])
          << f.name << " is cut after kill " << kill << " (" << bytes.size() << " bytes; versions "
          << f.versions[0].size() << " and " << f.versions[1].size() << ")";
    }
  }
  std::printf("%d of %d kills landed inside a write\n", killedMidWrite, kKills);
  EXPECT_GT(killedMidWrite, 0) << "no kill interrupted a write: the loop proves nothing";

  // The next save of each file clears what the killed writers left behind.
  for (SavedFile& f : files) f.save(0);
  EXPECT_EQ(StrayTemporaries(dir), 0);
  fs::remove_all(dir);
}
