// A downloaded weather archive on arbitrary bytes, as the client converts it after its download: safe
// unpacking, the shapefile import and the class colouring into the overlay's layer file. The first line of the
// input is taken as an announcement line and its archive address as the final address. Whatever happens,
// nothing may be left outside Temp/ and data/ of the home folder, and Temp/ ends empty.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "globe/engine/Duded3.h"
#include "mapwin/WeatherOverlay.h"
#include "platform/StatusSink.h"

namespace {
skyloom::TDuded3* g_globe = nullptr;
std::string g_root;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qargc = 1;
  new QGuiApplication(qargc, *argv);
  g_globe = new skyloom::TDuded3();
  // Each converted input is saved through a synced write; on a disk-backed /tmp that sync would cost more than the
  // conversion itself, so the scratch home lives in memory where the system offers it.
  char shm[] = "/dev/shm/fuzz-weather-XXXXXX";
  char tmp[] = "/tmp/fuzz-weather-XXXXXX";
  const char* root = mkdtemp(shm);
  if (root == nullptr) root = mkdtemp(tmp);
  if (root == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  g_root = root;
  // A memory file system keeps what is left behind until the machine restarts.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
  });
  return 0;
}

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skyloom;
  namespace fs = std::filesystem;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = input.find('\n');
  const std::string line = eol == std::string::npos ? std::string() : input.substr(0, eol);
  const std::string bytes = eol == std::string::npos ? input : input.substr(eol + 1);
  const TOverlayAnnouncement announcement = ParseAnnouncement(line);
  const std::string address =
      announcement.available ? announcement.address : "http://h/Images/202612131400.anznex";

  const std::string home = g_root + "/home/";
  std::error_code ec;
  fs::remove_all(g_root + "/home", ec);
  fs::create_directories(home + "data");
  const OverlayKind kind = size % 2 ? OverlayKind::Cloud : OverlayKind::NexRad;
  ReceiveOverlayArchive(kind, address, bytes, home, *g_globe, NoStatusSink());
  for (const auto& e : fs::recursive_directory_iterator(g_root)) {
    const std::string rel = fs::relative(e.path(), g_root).string();
    const bool allowed = rel == "home" || rel == "home/data" || rel == "home/Temp" || rel == "home/data/W001.dat" ||
                         rel == "home/data/W002.dat";
    if (!allowed) {
      std::fprintf(stderr, "written outside the overlay files: %s\n", rel.c_str());
      std::abort();
    }
  }
  if (g_globe->LayerCount() != 0) {
    std::fprintf(stderr, "the temporary layer was not freed\n");
    std::abort();
  }
  return 0;
}
