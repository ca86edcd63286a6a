// skyloom-tool: command-line access to the core of Skyloom.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>

#include <QApplication>

#include "ToolCommand.h"

namespace skyloom::tool {

std::vector<ToolCommand>& Commands() {
  static std::vector<ToolCommand> commands;
  return commands;
}

int Fail(const std::string& message) {
  std::cerr << "skyloom-tool: " << message << "\n";
  return 1;
}

}  // namespace skyloom::tool

int main(int argc, char** argv) {
  using namespace skyloom::tool;
  auto& commands = Commands();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  if (argc < 2) {
    std::cerr << "usage: skyloom-tool <command> ...\ncommands:\n";
    for (const auto& c : commands) std::cerr << "  " << c.usage << "\n";
    return 2;
  }
  const std::string name = argv[1];
  for (const auto& c : commands) {
    if (c.name != name) continue;
    // Drawing commands need a GUI application object (fonts, images); off-screen is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QApplication app(qargc, argv);  // widgets too: the lists command renders the side panel
    try {
      return c.run(Args(argv + 2, argv + argc));
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
  }
  return Fail("unknown command '" + name + "'");
}
