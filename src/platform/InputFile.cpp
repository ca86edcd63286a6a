#include "platform/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace skyloom {
namespace {

std::string ReasonOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a directory";
    default:
      return "read error";
  }
}

std::string KindReason(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  return "is not a regular file";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string LargerThanText(std::int64_t maxBytes) {
  constexpr std::int64_t mib = std::int64_t{1} << 20;
  if (maxBytes >= mib && maxBytes % mib == 0) return "is larger than " + std::to_string(maxBytes / mib) + " MiB";
  return "is larger than " + std::to_string(maxBytes) + " bytes";
}

namespace {

// Opens the file for reading once its kind and size are known to be fit; the reason when they are not.
std::string OpenInput(const std::string& path, std::int64_t maxBytes, std::unique_ptr<Fd>& fd, struct stat& st) {
  if (::stat(path.c_str(), &st) != 0) return ReasonOf(errno);
  // Refused by kind before opening: opening a FIFO for reading waits for a writer.
  if (!S_ISREG(st.st_mode)) return KindReason(st.st_mode);
  if (st.st_size > maxBytes) return LargerThanText(maxBytes);
  // Non-blocking, in case the name was replaced by a FIFO since; the kind is checked again on what was opened.
  fd = std::make_unique<Fd>(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd->get() < 0) return ReasonOf(errno);
  if (::fstat(fd->get(), &st) != 0) return ReasonOf(errno);
  if (!S_ISREG(st.st_mode)) return KindReason(st.st_mode);
  if (st.st_size > maxBytes) return LargerThanText(maxBytes);
  return {};
}

}  // namespace

std::string InputFileProblem(const std::string& path, std::int64_t maxBytes) {
  std::unique_ptr<Fd> fd;
  struct stat st {};
  return OpenInput(path, maxBytes, fd, st);
}

std::string ReadInputFile(const std::string& path, std::string& out, std::int64_t maxBytes) {
  out.clear();
  std::unique_ptr<Fd> fd;
  struct stat st {};
  if (std::string reason = OpenInput(path, maxBytes, fd, st); !reason.empty()) return reason;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd->get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReasonOf(errno);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes) return LargerThanText(maxBytes);
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  out = std::move(bytes);
  return {};
}

std::string ReadInputFile(const std::string& path, InputFileBytes& out, std::int64_t maxBytes) {
  out = {};
  std::unique_ptr<Fd> fd;
  struct stat st {};
  if (std::string reason = OpenInput(path, maxBytes, fd, st); !reason.empty()) return reason;
  // One byte more than the size: the end of the file shows without a second read into another buffer.
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      // The file grew while it was read: room for the rest, up to one byte past the cap.
      const std::size_t grown = std::min<std::size_t>(capacity * 2, static_cast<std::size_t>(maxBytes) + 1);
      auto bigger = std::make_unique_for_overwrite<char[]>(grown);
      std::memcpy(bigger.get(), data.get(), size);
      data = std::move(bigger);
      capacity = grown;
    }
    const ssize_t n = ::read(fd->get(), data.get() + size, capacity - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReasonOf(errno);
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    if (static_cast<std::int64_t>(size) > maxBytes) return LargerThanText(maxBytes);
  }
  out.data = std::move(data);
  out.size = size;
  return {};
}

}  // namespace skyloom
