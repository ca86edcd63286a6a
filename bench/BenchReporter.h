#pragma once
// A console reporter that also keeps each benchmark's adjusted real and processor time (in the benchmark's
// unit), so a program can print its ratio against the baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The line `make bench` collects into its closing table (scripts/bench): "RATIO name value goal", where goal is
// "<=X", ">=X", or "-" for a ratio that is printed for information and has no goal.
inline void ReportRatio(const char* name, double value, const char* goal = "-") {
  std::printf("RATIO %s %.3f %s\n", name, value, goal);
  std::fflush(stdout);
}

// The table line of a ratio that could not be measured (its input is missing, or it was filtered out), so
// that its goal still shows in the table, as not met.
inline void ReportNotRun(const char* name, const char* goal = "-") {
  std::printf("RATIO %s - %s\n", name, goal);
  std::fflush(stdout);
}

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // A benchmark that skipped itself (its input is missing) has no time to compare.
      if (run.error_occurred) continue;
      realMs[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpuMs[run.run_name.function_name] = run.GetAdjustedCPUTime();
      unit[run.run_name.function_name] = benchmark::GetTimeUnitString(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Despite their names, realMs and cpuMs hold each benchmark's own unit, which `unit` names ("ns", "ms", ...).
  std::map<std::string, double> realMs, cpuMs;
  std::map<std::string, std::string> unit;
};

// Prints the processor-time ratio of benchmark a to benchmark b as a readable line and as the table's RATIO line;
// a not-run line when either did not run.
inline void ReportCpuRatio(const CollectingReporter& r, const char* name, const char* what, const char* a,
                           const char* b, const char* goal) {
  const auto ia = r.cpuMs.find(a), ib = r.cpuMs.find(b);
  if (ia == r.cpuMs.end() || ib == r.cpuMs.end() || ib->second <= 0) {
    ReportNotRun(name, goal);
    return;
  }
  std::printf("ratio %s: %.2f (%.2f %s vs %.2f %s CPU)\n", what, ia->second / ib->second, ia->second,
              r.unit.at(a).c_str(), ib->second, r.unit.at(b).c_str());
  ReportRatio(name, ia->second / ib->second, goal);
}
