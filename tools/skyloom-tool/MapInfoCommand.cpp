// skyloom-tool map info FILE [--size WxH]
//     what a map file sets when a map window of WxH (default 800x600) applies it, one "key value" line each:
//     format, grid, projection, scalefactor, center, nightshade, autorotate, layers; a line that stops the
//     set-up prints "error line N" (from 0) and exits 1. The layer files come from the home folder the map
//     file lies in (FILE's folder's parent); missing ones leave their layers empty but shown.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapSetup.h"
#include "mapwin/MapView.h"
#include "platform/Text.h"

namespace skyloom::tool {
namespace {

std::string Word(const std::vector<std::string_view>& lines, std::size_t i, const std::vector<const char*>& words) {
  if (i >= lines.size()) return "keep";
  const auto v = ParseInteger(Trim(lines[i]));
  if (!v || *v < 0 || *v >= static_cast<long long>(words.size())) return "keep";
  return words[static_cast<std::size_t>(*v)];
}

int RunMapInfo(const Args& args) {
  if (args.empty() || args[0] != "info") return Fail("map info FILE [--size WxH]");
  std::string file;
  int width = 800, height = 600;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--size") {
      if (i + 1 >= args.size()) return Fail("--size needs WxH");
      const std::string& v = args[++i];
      const auto x = v.find('x');
      const auto w = x == std::string::npos ? std::nullopt : ParseInteger(v.substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : ParseInteger(v.substr(x + 1));
      if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return Fail("--size needs WxH");
      width = static_cast<int>(*w);
      height = static_cast<int>(*h);
    } else if (file.empty() && (args[i].empty() || args[i][0] != '-')) {
      file = args[i];
    } else {
      return Fail("unknown option '" + args[i] + "'");
    }
  }
  if (file.empty()) return Fail("map info FILE [--size WxH]");
  std::string text;
  if (std::string error = ReadArgFile(file, text, "map file"); !error.empty()) return Fail(error);

  namespace fs = std::filesystem;
  std::string home = fs::absolute(fs::path(file)).parent_path().parent_path().string();
  if (home.empty() || home.back() != '/') home += '/';
  TDuded3 globe;
  globe.SetClientSize(width, height);
  MapViewShared shared;
  MapView view(globe, home, shared);
  view.CreateLayers();
  const MapSetupResult r = view.Open(file);
  if (r.status == MapSetupResult::Status::BadLine) {
    std::printf("error line %d\n", r.line);
    return 1;
  }
  if (!r.ok()) return Fail("cannot apply " + file);

  const std::vector<std::string_view> lines = SplitLines(text);
  const auto line = [&lines](std::size_t i) { return i < lines.size() ? Trim(lines[i]) : std::string(); };
  std::printf("format %s\n", LayerNumberingOf(file) == LayerNumbering::Ml3 ? "ml3" : "mlv");
  std::printf("grid %s\n", Word(lines, 0, {"none", "infront"}).c_str());
  std::printf("projection %s\n", Word(lines, 1, {"spherical", "cartesian", "mercator"}).c_str());
  std::printf("scalefactor %.10Lg\n", globe.ScaleFactor());
  std::printf("center %s %s\n", line(9).c_str(), line(10).c_str());
  std::printf("nightshade %d\n", view.nightShade ? 1 : 0);
  std::printf("autorotate %d\n", view.autoRotate ? 1 : 0);
  std::string shown;
  for (int i = 0; i < MAP_LAYER_COUNT && i < globe.LayerCount(); ++i)
    if (globe.GetLayer(i)->Visible()) shown += (shown.empty() ? "" : " ") + std::to_string(i);
  std::printf("layers %s\n", shown.c_str());
  return 0;
}

Registrar reg({"map", "map info FILE [--size WxH]", RunMapInfo});

}  // namespace
}  // namespace skyloom::tool
