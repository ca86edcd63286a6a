// What the client reads before anything else: the home folder the user names and the settings file. A wrong
// name is reported without creating anything; a settings file that cannot be read is kept aside, not
// overwritten by the first save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "platform/AppPaths.h"
#include "platform/Settings.h"

using namespace skyloom;
namespace fs = std::filesystem;

namespace {

std::string ReadAllOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class StartupFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skyloom-startup-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::all, ec);
    fs::remove_all(dir_, ec);
  }

  // Runs `body` in a child process as an ordinary user (the tests may run as root, who reads any file) and
  // returns what it wrote to the pipe.
  static std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      const std::string out = body();
      [[maybe_unused]] auto n = ::write(fds[1], out.data(), out.size());
      ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed>";
    return out;
  }

  fs::path dir_;
};

TEST_F(StartupFiles, NamedHomeFolderMustExistAndIsNeverCreated) {
  const std::string missing = (dir_ / "no-such-home").string();
  std::string problem;
  EXPECT_EQ(ResolveHomeDir(missing, "", &problem), "");
  EXPECT_EQ(problem, "The home folder '" + missing + "' does not exist.");
  EXPECT_FALSE(fs::exists(missing)) << "nothing may be created there";

  std::ofstream(dir_ / "a-file") << "x";
  problem.clear();
  EXPECT_EQ(ResolveHomeDir((dir_ / "a-file").string(), "", &problem), "");
  EXPECT_EQ(problem, "The home folder '" + (dir_ / "a-file").string() + "' is not a folder.");

  // The environment variable names a folder the same way.
  ::setenv("SKYLOOM_HOME", missing.c_str(), 1);
  problem.clear();
  EXPECT_EQ(ResolveHomeDir("", "", &problem), "");
  EXPECT_EQ(problem, "The home folder '" + missing + "' does not exist.");
  ::unsetenv("SKYLOOM_HOME");
  EXPECT_FALSE(fs::exists(missing));

  problem.clear();
  EXPECT_EQ(ResolveHomeDir(dir_.string(), "", &problem), dir_.string() + "/");
  EXPECT_EQ(problem, "");
}

// An installed client (bin/skyloom beside share/skyloom/home) fills an empty default home folder once, and
// never touches a folder that already has data.
TEST_F(StartupFiles, DefaultHomeIsSeededFromTheInstallationOnce) {
  const fs::path prefix = dir_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/skyloom/home/data");
  fs::create_directories(prefix / "share/skyloom/home/map");
  std::ofstream(prefix / "share/skyloom/home/data/D003.dat") << "installed";
  std::ofstream(prefix / "share/skyloom/home/map/USA.ml3") << "map";
  EXPECT_EQ(InstalledHomeDir((prefix / "bin").string()), (prefix / "share/skyloom/home").string());

  // A home folder named in the environment (a developer's real one) would win, and the test writes into it.
  const char* named = std::getenv("SKYLOOM_HOME");
  const std::string saved = named ? named : "";
  ::unsetenv("SKYLOOM_HOME");
  ::setenv("XDG_DATA_HOME", (dir_ / "xdg").string().c_str(), 1);
  const std::string home = ResolveHomeDir("", (prefix / "bin").string());
  ::unsetenv("XDG_DATA_HOME");
  if (named) ::setenv("SKYLOOM_HOME", saved.c_str(), 1);
  ASSERT_EQ(home, (dir_ / "xdg/skyloom").string() + "/");
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(home + "data/D003.dat", bytes));
  EXPECT_EQ(bytes, "installed");
  EXPECT_TRUE(fs::exists(home + "map/USA.ml3"));
  for (const auto& entry : fs::directory_iterator(home))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary copy left: " << entry.path();

  // The user's own files stay as they are: a second seed copies nothing.
  std::ofstream(home + "data/D003.dat") << "mine";
  EXPECT_FALSE(SeedHomeFolder(home, (prefix / "share/skyloom/home").string()));
  ASSERT_TRUE(ReadFileBytes(home + "data/D003.dat", bytes));
  EXPECT_EQ(bytes, "mine");
  // No installed copy: nothing happens.
  EXPECT_FALSE(SeedHomeFolder((dir_ / "other").string(), (dir_ / "nowhere").string()));
}

TEST_F(StartupFiles, ReadableSettingsFileLoadsWithoutAProblem) {
  const fs::path ini = dir_ / "8.ini";
  {
    Settings fresh(ini.string());
    EXPECT_EQ(fresh.LoadProblem(), "") << "a missing file is a first start";
    fresh.WriteString("General", "panel1", "0");
  }
  Settings again(ini.string());
  EXPECT_EQ(again.LoadProblem(), "");
  EXPECT_EQ(again.ReadString("general", "PANEL1"), "0");
  EXPECT_FALSE(fs::exists(dir_ / "8.ini.bad"));
}

// A file that cannot be read is renamed to 8.ini.bad (content untouched) and the run starts from the defaults;
// the next save writes a new 8.ini. None of these may wait on the file.
TEST_F(StartupFiles, UnreadableSettingsFileIsKeptAsideNotOverwritten) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const std::string damaged("[General]\npanel1=1\n\0\0\x01garbage", 30);
  const Case cases[] = {
      {"holds NUL bytes", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << damaged; }, "damaged"},
      {"is a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
      {"is a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "is a FIFO, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path ini = dir_ / c.name / "8.ini";
    fs::create_directories(ini.parent_path());
    c.make(ini);
    auto loaded = std::async(std::launch::async, [&] {
      auto s = std::make_unique<Settings>(ini.string());
      return s;
    });
    if (loaded.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      const int fd = ::open(ini.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      loaded.wait();
      ADD_FAILURE() << "reading the settings waited on the file";
      continue;
    }
    auto settings = loaded.get();
    EXPECT_EQ(settings->LoadProblem(), std::string("The settings file could not be read (") + c.reason +
                                           "); it was kept as 8.ini.bad and defaults are used");
    EXPECT_TRUE(fs::exists(ini.parent_path() / "8.ini.bad"));
    if (std::string(c.name) == "holds NUL bytes") {
      EXPECT_EQ(ReadAllOf(ini.parent_path() / "8.ini.bad"), damaged);
    }
    EXPECT_EQ(settings->ReadString("General", "panel1", "default"), "default");
    settings->WriteString("General", "panel1", "0");
    EXPECT_TRUE(fs::is_regular_file(ini));
    EXPECT_EQ(Settings(ini.string()).ReadString("General", "panel1"), "0");
  }
}

TEST_F(StartupFiles, SettingsFileWithoutReadPermissionIsKeptAside) {
  fs::permissions(dir_, fs::perms::all);
  const fs::path ini = dir_ / "8.ini";
  std::ofstream(ini) << "[General]\npanel1=1\n";
  fs::permissions(ini, fs::perms::none);
  const std::string seen = AsOrdinaryUser([&] {
    Settings s(ini.string());
    s.WriteString("General", "panel1", "0");
    return s.LoadProblem();
  });
  EXPECT_EQ(seen, "The settings file could not be read (permission denied); it was kept as 8.ini.bad and defaults "
                  "are used");
  fs::permissions(dir_ / "8.ini.bad", fs::perms::owner_read);
  EXPECT_EQ(ReadAllOf(dir_ / "8.ini.bad"), "[General]\npanel1=1\n");
}

// Where it cannot even be renamed (a folder the user may not write), it is left alone: nothing is saved over it.
TEST_F(StartupFiles, SettingsFileThatCannotBeKeptAsideIsNotOverwritten) {
  const fs::path ini = dir_ / "8.ini";
  std::ofstream(ini) << "[General]\npanel1=1\n";
  fs::permissions(ini, fs::perms::none);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string seen = AsOrdinaryUser([&] {
    Settings s(ini.string());
    s.WriteString("General", "panel1", "0");
    return s.LoadProblem();
  });
  EXPECT_EQ(seen, "The settings file " + ini.string() +
                      " could not be read (permission denied) nor kept aside; defaults are used and changes are not "
                      "saved");
  fs::permissions(ini, fs::perms::owner_read);
  EXPECT_EQ(ReadAllOf(ini), "[General]\npanel1=1\n");
  EXPECT_FALSE(fs::exists(dir_ / "8.ini.bad"));
}

}  // namespace
