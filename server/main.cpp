// skyloom-server: the flight data server with simulated traffic.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "server/FlightDataServer.h"
#include "server/ServerOptions.h"

namespace {
// Written only by OnSignal and polled by the main loop.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  using namespace skyloom::server;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    // Help is honoured before parsing, so it works even next to otherwise invalid arguments.
    if (a == "--help" || a == "-h") {
      std::fputs(ServerUsage().c_str(), stdout);
      return 0;
    }
  }
  ServerOptions options;
  // A parse error prints the message and the usage, then exits with status 2.
  if (auto err = ParseServerOptions(args, options)) {
    std::fprintf(stderr, "skyloom-server: %s\n%s", err->c_str(), ServerUsage().c_str());
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // With SIGPIPE ignored, a write to a closed peer returns an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);

  try {
    FlightDataServer server(options);
    int port = server.Start();
    if (port < 0) {
      std::fprintf(stderr, "skyloom-server: cannot listen on %s:%d\n", options.bind.c_str(), options.port);
      return 1;
    }
    std::printf("listening on http://%s:%d\n", options.bind.c_str(), port);
    std::fflush(stdout);
    // Sleeps 200 ms at a time until SIGINT or SIGTERM sets g_stop, then stops the server.
    while (!g_stop) {
      struct timespec ts{0, 200 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
    server.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyloom-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
