#pragma once
// A console reporter that also keeps each benchmark's adjusted real and processor time (in the benchmark's
// unit), so a program can print its ratio against the baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      realMs[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpuMs[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> realMs, cpuMs;
};
