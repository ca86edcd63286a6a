/*
 * Writes time-stamped lines to standard error and an optional file, with one mutex guarding the
 * command line, threshold and file path. The first Log works the threshold out and caches it until
 * SetDebugLogCommandLine replaces the command line.
 */
#include "platform/DebugLog.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>

namespace skyloom {
namespace {

std::mutex g_mutex;
bool g_haveThreshold = false;
int g_threshold = 0;
std::string g_commandLine;
bool g_haveCommandLine = false;
std::string g_logFile;

std::string ReadProcCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Arguments are separated by NUL bytes, so each becomes a space; the final NUL leaves a trailing
  // space.
  std::replace(raw.begin(), raw.end(), '\0', ' ');
  return raw;
}

}  // namespace

void SetDebugLogCommandLine(const std::vector<std::string>& args) {
  std::lock_guard lock(g_mutex);
  std::string line;
  for (const auto& a : args) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  g_commandLine = line;
  g_haveCommandLine = true;
  // Makes the next Log derive the threshold from this command line.
  g_haveThreshold = false;
}

void SetDebugLogFile(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_logFile = path;
}

int DebugLogThresholdFor(std::string_view commandLine) {
  std::string upper(commandLine);
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find("/DEBUG") == std::string::npos) return 0;
  int threshold = 1;
  const auto at = upper.find("/LEVEL");
  // Only the first "/LEVEL" and one digit count: "/debug /level37" gives 3, and "/DEBUG /LEVELx"
  // keeps 1.
  if (at != std::string::npos && at + 6 < upper.size()) {
    const char c = upper[at + 6];
    if (c >= '0' && c <= '9') threshold = c - '0';
  }
  return threshold;
}

void Log(std::string_view message, int level) {
  std::lock_guard lock(g_mutex);
  if (!g_haveThreshold) {
    if (!g_haveCommandLine) g_commandLine = ReadProcCommandLine();
    g_threshold = DebugLogThresholdFor(g_commandLine);
    g_haveThreshold = true;
  }
  // Without "/DEBUG" the threshold is 0, so any level of 0 or more passes.
  if (level < g_threshold) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%X", &local);
  std::string line;
  line.reserve(message.size() + 16);
  line += stamp;
  line += ": ";
  line += message;
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  if (!g_logFile.empty()) {
    // Reopened in append mode for each line, so a path changed by SetDebugLogFile applies from the
    // next line.
    std::ofstream out(g_logFile, std::ios::binary | std::ios::app);
    out << line;
  }
}

long long TickCountMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string CurrentErrorText() {
  try {
    // Rethrows the exception being handled so its type can be matched; with none active, a bare
    // throw calls std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void LogCaught(std::string_view where) {
  std::string line(where);
  line += ": ";
  line += CurrentErrorText();
  Log(line);
}

}  // namespace skyloom
