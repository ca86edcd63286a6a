// Files a user names: read whole, or refused with the reason, never waited on, never beyond the cap.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/AppPaths.h"
#include "platform/InputFile.h"

using namespace skyloom;
namespace fs = std::filesystem;

namespace {

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp makes the folder for its owner only. The permissions that follow also let everyone
    // pass through it without listing it, so the child of UnreadableFileIsPermissionDenied,
    // running as another user, reaches secret.txt and is refused at the file itself.
    char tmpl[] = "/tmp/skyloom-inputfile-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  // ReadInputFile on another thread, so a call that waits fails the test instead of hanging it; a FIFO is
  // then released by opening its other end.
  static std::string ReasonWithin(const std::string& path, std::int64_t cap = kMaxInputFileBytes) {
    auto result = std::async(std::launch::async, [path, cap] {
      std::string bytes;
      return ReadInputFile(path, bytes, cap);
    });
    // A FIFO opened for reading blocks until a writer appears. Opening the write end without
    // blocking releases such a reader, and the marker string then fails the comparison.
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      result.wait();
      return "<waited on the file>";
    }
    return result.get();
  }

  fs::path dir_;
};

TEST_F(InputFileTest, ReadsARegularFileWhole) {
  // 12 bytes with a NUL inside, so a read cut at the NUL would show.
  const std::string content("flight\0data\n", 12);
  std::string bytes = "old";
  // "old" must be replaced, not appended to.
  EXPECT_EQ(ReadInputFile(Write("plain.txt", content), bytes), "");
  EXPECT_EQ(bytes, content);
  EXPECT_EQ(ReadInputFile(Write("empty.txt", ""), bytes), "");
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(ReadFileBytes(Path("plain.txt"), bytes));
  EXPECT_EQ(bytes, content);
}

TEST_F(InputFileTest, NamesWhatIsWrongWithTheFile) {
  fs::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  const std::string tooBig = Write("ten.txt", "0123456789");
  // A sparse file one byte over the cap costs no disk and must be refused before anything is read.
  {
    std::ofstream(Path("huge.bin"));
    // One byte past the cap. resize_file makes the file sparse, so it takes no disk space.
    fs::resize_file(Path("huge.bin"), static_cast<std::uintmax_t>(kMaxInputFileBytes) + 1);
  }
  struct Case {
    const char* name;
    std::string path;
    std::int64_t cap;
    const char* reason;
  };
  for (const Case& c : {Case{"missing", Path("nothing-here"), kMaxInputFileBytes, "no such file"},
                        Case{"missing folder", Path("nothing-here/file"), kMaxInputFileBytes, "no such file"},
                        Case{"directory", Path("folder"), kMaxInputFileBytes, "is a directory"},
                        Case{"fifo", Path("pipe"), kMaxInputFileBytes, "is a FIFO, not a regular file"},
                        Case{"device", "/dev/zero", kMaxInputFileBytes, "is not a regular file"},
                        Case{"over a small cap", tooBig, 9, "is larger than 9 bytes"},
                        Case{"over the cap", Path("huge.bin"), kMaxInputFileBytes, "is larger than 512 MiB"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReasonWithin(c.path, c.cap), c.reason);
    EXPECT_EQ(InputFileProblem(c.path, c.cap), c.reason);
    std::string bytes = "old";
    // ReadFileBytes takes no cap here, so it is checked only for cases at the default cap.
    if (c.cap == kMaxInputFileBytes) EXPECT_FALSE(ReadFileBytes(c.path, bytes));
  }
  std::string bytes;
  // The file's 10 bytes equal the cap, which is allowed.
  EXPECT_EQ(ReadInputFile(tooBig, bytes, 10), "") << "a file exactly at the cap is read";
  EXPECT_EQ(bytes, "0123456789");
}

// Run in a child as an ordinary user when the tests run as root, who may read any file.
TEST_F(InputFileTest, UnreadableFileIsPermissionDenied) {
  const std::string path = Write("secret.txt", "no");
  fs::permissions(path, fs::perms::none);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    // The group is dropped before the user, since after setuid the process may no longer change
    // its group. Exit code 3 marks a failed drop.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    std::string bytes;
    const std::string reason = ReadInputFile(path, bytes) + "|" + InputFileProblem(path);
    // Both reasons go through the pipe joined by '|', because the child cannot report to gtest
    // itself.
    [[maybe_unused]] auto n = ::write(pipeFds[1], reason.data(), reason.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string reported;
  char buf[256];
  // The parent closed its write end, so the read reaches end of file once the child exits.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) reported.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not drop to an ordinary user";
  EXPECT_EQ(reported, "permission denied|permission denied");
}

}  // namespace
