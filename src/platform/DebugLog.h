#pragma once
// The debug log: time-stamped lines, filtered by a threshold read once from the command line
// ("/DEBUG" and "/LEVEL<n>", any letter case). Lines go to standard error, and to a file when one is set.
// Callable from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

// Records the process command line used for the threshold; call before the first Log. Without it the
// command line is read from /proc/self/cmdline.
void SetDebugLogCommandLine(const std::vector<std::string>& args);
// Also append every emitted line to this file (the --log-file switch). Empty path: no file.
void SetDebugLogFile(const std::string& path);
// Threshold derived from a command line text (exposed for tests): 0 without "/DEBUG"; with "/DEBUG" 1, or the
// digit right after "/LEVEL" when that converts.
int DebugLogThresholdFor(std::string_view commandLine);

void Log(std::string_view message, int level = 1);

// The message of the exception being handled ("unknown error" for one that is no std::exception); call it
// inside a catch block only.
std::string CurrentErrorText();
// For a catch block that goes on after an error: logs `where` + ": " + what was caught, so nothing is swallowed
// without a trace.
void LogCaught(std::string_view where);

// Milliseconds of a monotonic tick counter, for the durations the log reports.
long long TickCountMs();

}  // namespace skyloom
