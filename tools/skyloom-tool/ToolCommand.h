#pragma once
// skyloom-tool sub-commands register themselves here; main() dispatches on the first argument.
#include <string>
#include <vector>

namespace skyloom::tool {

using Args = std::vector<std::string>;

struct ToolCommand {
  std::string name;
  std::string usage;
  int (*run)(const Args& args);  // args after the command name; returns the exit code
};

std::vector<ToolCommand>& Commands();

struct Registrar {
  explicit Registrar(ToolCommand command) { Commands().push_back(std::move(command)); }
};

// Prints "skyloom-tool: <message>" to standard error and returns exit code 1.
int Fail(const std::string& message);

}  // namespace skyloom::tool
