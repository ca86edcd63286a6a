// skyloom-acars-sim [--socket PATH] [--exit-after N]
// A stand-in for the companion ACARS decoder: listens on the decoder link's local socket (PATH, else the place
// the client looks at), answers a client's "ADVISE LiveData" with "OK", and pushes every item it reads on
// standard input to it as a frame "DATA <n>\n" + the item's bytes. Items are separated by a line "---"; the
// last one ends with the input. With --exit-after N it closes the socket and exits once N items are pushed;
// otherwise it serves until the input has ended and the client has gone. It pushes whatever it is given,
// oversize items too, so the client's limits can be tried with it.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/DecoderSocketPath.h"

namespace {

constexpr const char* kUsage = "usage: skyloom-acars-sim [--socket PATH] [--exit-after N]";
constexpr std::string_view kAdvise = "ADVISE LiveData\n";
constexpr int kHandshakeTimeoutMs = 5000;

int Fail(const std::string& message) {
  std::fprintf(stderr, "skyloom-acars-sim: %s\n", message.c_str());
  return 1;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the client's request; true when it is the advise request for the live data item.
bool ReadAdvise(int client) {
  std::string got;
  while (got.size() < kAdvise.size()) {
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, kHandshakeTimeoutMs) <= 0) return false;
    char c;
    const ssize_t n = read(client, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += c;
    if (got.back() != kAdvise[got.size() - 1]) return false;
  }
  return true;
}

bool PeerIsUs(int client) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  return getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

// Waits for the next client that asks for the live data item; -1 when listening failed.
int AcceptAdvisedClient(int listener) {
  for (;;) {
    const int client = accept(listener, nullptr, nullptr);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return -1;
    }
    if (PeerIsUs(client) && ReadAdvise(client) && WriteAll(client, "OK\n")) {
      std::fprintf(stderr, "skyloom-acars-sim: client advised\n");
      return client;
    }
    close(client);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  std::optional<long> exitAfter;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--socket" && i + 1 < argc) {
      path = argv[++i];
    } else if (a == "--exit-after" && i + 1 < argc) {
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(argv[++i], &end, 10);
      if (errno != 0 || !end || *end != '\0' || end == argv[i] || n < 1) return Fail("--exit-after takes a count of at least 1");
      exitAfter = n;
    } else {
      return Fail(kUsage);
    }
  }
  if (path.empty()) {
    const skyloom::DecoderSocketPlace place = skyloom::DecoderSocketPlaceFromEnvironment();
    path = place.path;
    if (!place.privateFolder.empty()) {
      if (const std::string problem = skyloom::CheckPrivateFolder(place.privateFolder, true); !problem.empty())
        return Fail(problem);
    }
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return Fail("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  std::signal(SIGPIPE, SIG_IGN);

  // A socket left by an earlier run is replaced; anything else under that name is not touched.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return Fail("'" + path + "' exists and is no socket");
    unlink(path.c_str());
  }
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return Fail(std::string("socket: ") + std::strerror(errno));
  const mode_t old = umask(0077);
  const int bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(old);
  if (bound != 0 || listen(listener, 4) != 0)
    return Fail("cannot listen on '" + path + "': " + std::strerror(errno));
  std::fprintf(stderr, "skyloom-acars-sim: listening on %s\n", path.c_str());

  int status = 0;
  long pushed = 0;
  bool inputOpen = true;
  std::string input, item;
  bool itemHasLines = false;
  int client = -1;
  auto push = [&](const std::string& text) {
    const std::string frame = "DATA " + std::to_string(text.size()) + "\n" + text;
    if (!WriteAll(client, frame)) return false;
    ++pushed;
    return true;
  };
  while (!(exitAfter && pushed >= *exitAfter)) {
    if (client < 0) {
      client = AcceptAdvisedClient(listener);
      if (client < 0) {
        status = Fail(std::string("accept: ") + std::strerror(errno));
        break;
      }
      continue;
    }
    pollfd p[2] = {{client, POLLIN, 0}, {inputOpen ? 0 : -1, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      status = Fail(std::string("poll: ") + std::strerror(errno));
      break;
    }
    if (p[0].revents) {
      // The client sends nothing after its request: readable means it has gone.
      char c;
      if (read(client, &c, 1) <= 0) {
        close(client);
        client = -1;
        std::fprintf(stderr, "skyloom-acars-sim: client gone\n");
        if (!inputOpen) break;
        continue;
      }
    }
    if (!p[1].revents) continue;
    char buf[65536];
    const ssize_t n = read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      inputOpen = false;
      if (!input.empty()) {
        item += (itemHasLines ? "\n" : "") + input;
        itemHasLines = true;
        input.clear();
      }
      // The last item ends with the input; if the client has gone meanwhile it is lost, as a live push would be.
      if (itemHasLines) push(item);
      item.clear();
      itemHasLines = false;
      continue;
    }
    input.append(buf, static_cast<std::size_t>(n));
    std::size_t start = 0, end;
    bool clientGone = false;
    while (!clientGone && !(exitAfter && pushed >= *exitAfter) &&
           (end = input.find('\n', start)) != std::string::npos) {
      std::string line = input.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "---") {
        clientGone = !push(item);
        item.clear();
        itemHasLines = false;
      } else {
        item += (itemHasLines ? "\n" : "") + line;
        itemHasLines = true;
      }
    }
    input.erase(0, start);
  }
  if (client >= 0) close(client);
  close(listener);
  unlink(path.c_str());
  return status;
}
