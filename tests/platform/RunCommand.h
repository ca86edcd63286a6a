#pragma once
// Runs a shell command line as a user would type it: its standard output and exit code (-1 when it did not
// exit normally or could not start). The command line says where standard error goes.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace skyloom::test {

struct CommandRun {
  int exitCode = -1;
  std::string out;
};

inline CommandRun RunCommand(const std::string& commandLine) {
  CommandRun run;
  FILE* p = popen(commandLine.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace skyloom::test
