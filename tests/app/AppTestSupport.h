#pragma once
// What the main window tests share: the one application object of the process, a fetcher that never reaches a
// server, and a home folder holding the tests' small reference files.
#include <QApplication>
#include <filesystem>
#include <string>

#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"

namespace skyloom::apptest {

// The process's application object, made on first use; it lives as long as the process.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *static_cast<QApplication*>(QCoreApplication::instance());
}

// Every request fails at once, as without a network.
class Offline : public HttpFetcher {
 public:
  std::string FetchText(const std::string&) override { return {}; }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
};

// `home` (ending with '/') gets data/ with the tests' reference files and becomes the program's home folder,
// with a settings file of its own.
inline void MakeFixtureHome(const std::string& home) {
  namespace fs = std::filesystem;
  fs::create_directories(home + "data");
  for (const auto& e : fs::directory_iterator(fs::path(SKYLOOM_SOURCE_DIR) / "tests/refdata/fixtures"))
    fs::copy_file(e.path(), home + "data/" + e.path().filename().string());
  SetAppDir(home);
  Settings::Instance().SetPath(home + "settings.ini");
}

}  // namespace skyloom::apptest
