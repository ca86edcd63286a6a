// skyloom-geodata: builds the geographic layer files "L000.dat" to "L022.dat", the Quick Map files, the tips
// file and the splash picture from the cached source packages (scripts/make-geodata fetches them).
// Usage: skyloom-geodata --sources DIR --data DIR --maps DIR [--countries countries.json] [--zoneinfo DIR]
//                        [--only L003,L017,...]
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AviationLayers.h"
#include "AtcLayer.h"
#include "MapFiles.h"
#include "NavData.h"
#include "OgrLayers.h"
#include "ReliefLayers.h"
#include "TimeZoneLayer.h"
#include "platform/InputFile.h"

using namespace skyloom::geodata;

namespace {

// ISO alpha-2 -> country title, spelled as the daylight-saving list spells it (that list is built from the
// same two sources, the airport package's country names first, then tzdata's).
std::map<std::string, std::string> CountryNames(const std::string& countriesJson, const std::string& zoneinfo) {
  std::map<std::string, std::string> names;
  // Each array entry gives "code" and "name". A later entry with the same code replaces an earlier
  // one.
  if (!countriesJson.empty()) {
    const std::string json = ReadSourceFile(countriesJson);
    for (const auto& v : QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size()))).array()) {
      const QJsonObject o = v.toObject();
      names[o.value("code").toString().toStdString()] = o.value("name").toString().toStdString();
    }
  }
  // Optional: tzdata's spellings where it is installed.
  std::string tab;
  // The tab file is parsed only when ReadInputFile returns an empty string.
  if (skyloom::ReadInputFile(zoneinfo + "/iso3166.tab", tab).empty()) {
    for (const QString& raw : QString::fromUtf8(tab.data(), static_cast<qsizetype>(tab.size())).split('\n')) {
      const QString line = raw.trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      const auto parts = line.split('\t');
      // Lines are "code<TAB>name". emplace never overwrites, so names from the JSON file win and
      // tzdata only fills codes the JSON lacked.
      if (parts.size() >= 2) names.emplace(parts[0].toStdString(), parts[1].toStdString());
    }
  }
  // The countries with daylight-saving rules of their own.
  names["US"] = "USA";
  names["CA"] = "Canada";
  names["AU"] = "Australia";
  names["BR"] = "Brazil";
  names["CL"] = "Chile";
  names["NZ"] = "New Zealand";
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  // The platform is set before QApplication is constructed, because Qt picks it at construction. A
  // value already set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::string sources, data, maps, countries, zoneinfo = "/usr/share/zoneinfo";
  std::set<std::string> only;
  // Arguments are read in pairs. A trailing unpaired argument is not read here; the even-argc test
  // below rejects it.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--sources") sources = v;
    else if (a == "--data") data = v;
    else if (a == "--maps") maps = v;
    else if (a == "--countries") countries = v;
    else if (a == "--zoneinfo") zoneinfo = v;
    else if (a == "--only") {
      // Splits on commas, and repeated --only options accumulate. "L003,L017" yields "L003" (pos
      // 0, comma 4), then "L017" (pos 5, comma clamped to 9), then pos 10 ends the loop. An empty
      // value inserts an empty name that matches no job, so every layer is skipped.
      std::size_t pos = 0;
      while (pos <= v.size()) {
        const std::size_t comma = std::min(v.find(',', pos), v.size());
        only.insert(v.substr(pos, comma - pos));
        pos = comma + 1;
      }
    } else {
      std::fprintf(stderr, "skyloom-geodata: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // An even argc means an odd number of arguments after the program name, so one option lacks its
  // value.
  if (sources.empty() || data.empty() || maps.empty() || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: skyloom-geodata --sources DIR --data DIR --maps DIR [--countries FILE] [--zoneinfo DIR] "
                 "[--only L000,L017,...]\n");
    return 2;
  }
  // Only the data folder is created here.
  std::filesystem::create_directories(data);
  const std::string fg = sources + "/flightgear/usr/share/games/flightgear/";
  const std::string gpkg = sources + "/qgis/usr/share/qgis/resources/data/world_map.gpkg";
  const auto out = [&](const char* name) { return data + "/" + name + ".dat"; };

  // Parsed once, used by several layers.
  std::vector<Airport> airports;
  // The airport list is parsed on first use. The lambda returns a copy of the cached list on every
  // call. An empty parse result is parsed again on the next call.
  const auto needAirports = [&] {
    if (airports.empty()) airports = ParseAirports(ReadMaybeGzip(fg + "Airports/apt.dat.gz"));
    return airports;
  };
  std::string navText;
  // Returns a reference to the cached text, read on first use. An empty file is read again on each
  // call.
  const auto nav = [&]() -> const std::string& {
    if (navText.empty()) navText = ReadMaybeGzip(fg + "Navaids/nav.dat.gz");
    return navText;
  };

  // Jobs run in this listed order, and --only selects them by these names.
  const std::vector<std::pair<const char*, std::function<LayerReport()>>> jobs = {
      {"L000", [&] { return BuildLand(sources + "/world-atlas/package/land-10m.json", out("L000")); }},
      {"L001", [&] { return BuildLakes(fg + "Geodata/ne_10m_lakes.shp", out("L001")); }},
      {"L002", [&] { return BuildStates(gpkg, out("L002")); }},
      {"L003", [&] { return BuildRivers(fg + "Geodata/ne_10m_rivers_lake_centerlines.shp", out("L003")); }},
      {"L004", [&] { return BuildRunways(needAirports(), out("L004")); }},
      {"L005", [&] { return BuildAtcBoundaries(gpkg, needAirports(), out("L005")); }},
      {"L006", [&] { return BuildAirways(ParseAirways(ReadMaybeGzip(fg + "Navaids/awy.dat.gz")), out("L006")); }},
      {"L007", [&] { return BuildFixes(ParseFixes(ReadMaybeGzip(fg + "Navaids/fix.dat.gz")), out("L007")); }},
      {"L008", [&] { return BuildNavaids(ParseNavaids(nav(), 3), true, out("L008")); }},
      {"L009", [&] { return BuildNavaids(ParseNavaids(nav(), 2), false, out("L009")); }},
      {"L010", [&] { return BuildAirports(needAirports(), out("L010")); }},
      {"L011", [&] { return BuildEmpty("LROAI", "interstates", out("L011")); }},
      {"L012", [&] { return BuildEmpty("LRSG", "road signs", out("L012")); }},
      {"L013", [&] {
         // One call writes both L013 and L014. L014 has no entry of its own, so "--only L013"
         // builds both and "--only L014" builds neither. The depth report is printed here without
         // a timing.
         auto [elevation, depth] = BuildReliefLayers(sources + "/marble/usr/share/marble/data/maps/earth/srtm",
                                                     sources + "/world-atlas/package/land-10m.json", out("L013"),
                                                     out("L014"));
         std::printf("%s %-22s %8d objects %10lld points %11zu bytes  %s\n", depth.file.c_str(), depth.content.c_str(),
                     depth.objects, depth.points, depth.bytes, depth.source.c_str());
         return elevation;
       }},
      // No layer of the map window names L015; it is written so that the numbered set is complete.
      {"L015", [&] { return BuildEmpty("L015", "unused", out("L015")); }},
      {"L016", [&] { return BuildUrban(fg + "Geodata/ne_10m_urban_areas.shp", out("L016")); }},
      {"L017", [&] { return BuildCities(ParseCities(ReadMaybeGzip(sources + "/tzmap/usr/share/libtimezonemap/ui/cities15000.txt")), out("L017")); }},
      {"L018", [&] { return BuildEmpty("LROAU", "US routes", out("L018")); }},
      {"L019", [&] { return BuildEmpty("LROAS", "state routes", out("L019")); }},
      {"L020", [&] { return BuildTimeZones(sources + "/geo-tz/package/data", out("L020")); }},
      {"L021", [&] { return BuildEmpty("LRRL", "railroads", out("L021")); }},
      {"L022", [&] { return BuildCountries(gpkg, CountryNames(countries, zoneinfo), out("L022")); }},
  };
  int failures = 0;
  // A failing job is reported and counted, and the remaining jobs still run.
  for (const auto& [name, job] : jobs) {
    if (!only.empty() && !only.count(name)) continue;
    const auto start = std::chrono::steady_clock::now();
    try {
      const LayerReport r = job();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%s %-22s %8d objects %10lld points %11zu bytes  %.1fs  %s\n", r.file.c_str(), r.content.c_str(),
                  r.objects, r.points, r.bytes, seconds, r.source.c_str());
      // Flushing makes each line appear while later, slower jobs are still running.
      std::fflush(stdout);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "skyloom-geodata: %s: %s\n", name, e.what());
      ++failures;
    }
  }
  // These files are written on every run, whatever --only selects. They share one try block, so a
  // failure in WriteMapFiles skips the tips and the splash.
  try {
    WriteMapFiles(maps);
    WriteTips(data + "/V008.dat");
    WriteSplash(data + "/splash.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyloom-geodata: %s\n", e.what());
    ++failures;
  }
  // Exit 1 when any job or file failed; usage errors exit 2 earlier.
  return failures ? 1 : 0;
}
