/*
 * Rules for map file names and set-up texts that need no window: name tests, folder listing, path
 * containment and the default-map choice from a location reply. Most functions work on the name
 * part from MapFileNamePart and compare lower-cased text, so letter case never decides a match.
 * Folder and path checks use the std::filesystem overloads that take an error code, so a missing
 * or unreadable path gives false, nothing or an empty list instead of an exception. No state is
 * kept between calls.
 */
#include "mapwin/MapFileRules.h"

#include <algorithm>
#include <filesystem>

#include "mapwin/MapLayers.h"
#include "mapwin/MapSetup.h"
#include "mapwin/MapViewRules.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"
#include "refdata/GreatCircle.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;

// Compares the lower-cased tail of s with suffix exactly as given, so suffix must already be lower
// case: ".ML3" as a suffix would never match.
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && ToLower(s.substr(s.size() - suffix.size())) == suffix;
}

// Orders by lower-cased text first and falls back to byte order only for names equal without case,
// so "Map.ml3" and "map.ml3" still get a fixed order.
bool LessNoCase(const std::string& a, const std::string& b) {
  const std::string la = ToLower(a), lb = ToLower(b);
  return la != lb ? la < lb : a < b;
}

// The generated maps of the data generator.
constexpr const char* kShippedMaps[] = {"usa.ml3",  "europe.ml3",        "world.ml3", "asia.ml3",
                                        "australia.ml3", "south america.ml3", "africa.ml3"};

// Within `dir` once both are made absolute and their links resolved.
bool Within(const fs::path& dir, const fs::path& path) {
  // A failure to resolve either path counts as outside.
  std::error_code ec;
  const fs::path d = fs::weakly_canonical(dir, ec);
  if (ec) return false;
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  // Walks the components of the folder; each one must match the path's component at the same
  // place.
  auto di = d.begin(), pi = p.begin();
  for (; di != d.end(); ++di, ++pi) {
    if (di->empty()) continue;  // the trailing separator of a folder
    if (pi == p.end() || *di != *pi) return false;
  }
  // Something must follow the folder's components, so the folder is not within itself: "/h/map" in
  // "/h/map" is false, "/h/map/a.ml3" is true.
  return pi != p.end();
}

}  // namespace

std::string MapFileNamePart(std::string_view path) {
  // Only '/' is a separator here, so a name containing '\\' is kept whole; with no slash the whole
  // path comes back.
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsShippedMapName(std::string_view fileName) {
  // The shipped names are all lower case, so one lower-casing of the name is enough.
  const std::string lower = ToLower(fileName);
  return std::any_of(std::begin(kShippedMaps), std::end(kShippedMaps), [&](const char* n) { return lower == n; });
}

bool IsShippedMapFile(const std::string& path, const std::string& home) {
  // Needs both a shipped name and a folder that resolves to home/map; the same name in any other
  // folder is a user's file.
  if (!IsShippedMapName(MapFileNamePart(path))) return false;
  std::error_code ec;
  return fs::weakly_canonical(fs::path(path).parent_path(), ec) == fs::weakly_canonical(fs::path(home) / "map", ec);
}

SaveMapPlan PlanSaveMap(const std::string& mapFile, const std::string& home) {
  SaveMapPlan plan;
  const std::string name = MapFileNamePart(mapFile);
  const std::string lower = ToLower(name);
  // Set for any name containing "extents", also when the step chosen below is SaveAs.
  plan.askExtents = lower.find("extents") != std::string::npos;
  if (name.empty() || IsShippedMapFile(mapFile, home)) {
    plan.step = SaveMapStep::SaveAs;
  } else if (lower.size() >= 4 && StartsWith(lower, "map") && lower[3] >= '0' && lower[3] <= '9') {
    plan.step = EndsWithNoCase(lower, ".ml3") ? SaveMapStep::SaveAs : SaveMapStep::Save;
  }
  return plan;
}

std::string Ml3NameOf(const std::string& path) {
  // Only a final ".mlv" is replaced: "a.MLV" gives "a.ml3", and every other path comes back
  // unchanged.
  if (!EndsWithNoCase(path, ".mlv")) return path;
  return path.substr(0, path.size() - 4) + ".ml3";
}

std::vector<std::string> MapFolderFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives no names; an error part-way stops the listing with the
  // names found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    // Entries whose type cannot be read are skipped.
    if (it->is_regular_file(ignored)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(), LessNoCase);
  return names;
}

std::vector<std::string> QuickMapFiles(const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& f : files) {
    const std::string lower = ToLower(f);
    // ".ml3" may appear anywhere in the name, so "a.ml3.bak" gets a button while "a.mlv" and any
    // name containing "extents" do not.
    if (lower.find(".ml3") != std::string::npos && lower.find("extents") == std::string::npos) out.push_back(f);
  }
  return out;
}

std::string QuickMapCaption(std::string_view fileName) {
  // find gives npos when there is no '.', and min turns that into the full length: "usa" stays
  // "usa", "south america.ml3" gives "south america".
  return std::string(fileName.substr(0, std::min(fileName.find('.'), fileName.size())));
}

std::vector<std::string> OpenMapMenuFiles(const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& f : files)
    if (EndsWithNoCase(f, ".ml3")) out.push_back(f);
  return out;
}

std::string NamedMapName(std::string_view caption) {
  // Only the first '&' is removed: "&USA" gives "USA", "A&&B" gives "A&B".
  std::string name = Trim(caption);
  if (const std::size_t amp = name.find('&'); amp != std::string::npos) name.erase(amp, 1);
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return {};
  return name;
}

std::optional<std::string> ResolveNamedMap(const std::string& home, const std::string& name) {
  if (name.empty()) return std::nullopt;
  // home is joined without a separator, so it must already end with one.
  const std::string base = home + "map/" + name;
  // Tried in this order: an exact map/NAME wins over NAME.ml3, and NAME.ml3 over NAME.mlv.
  for (const std::string& candidate : {base, base + ".ml3", base + ".mlv"}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool MapPathInsideHome(const std::string& home, const std::string& path) {
  if (path.empty() || home.empty()) return false;
  // The extension test comes before any file system call.
  if (!EndsWithNoCase(path, ".ml3") && !EndsWithNoCase(path, ".mlv")) return false;
  return Within(fs::path(home) / "map", fs::path(path));
}

std::optional<std::string> ExtentsFromLocationReply(const std::string& reply) {
  const std::optional<HomeLocation> at = ParseHomeReply(reply);
  if (!at) return std::nullopt;
  // Distance from the reply's position to 50 N 7 E, both points converted to GU first.
  const std::int64_t gu = GreatCircleDistance(DegreesToGU(at->longitude), DegreesToGU(at->latitude),
                                              DegreesToGU(7.0), DegreesToGU(50.0));
  // Under 2500 NM picks Europe; exactly 2500 or more picks USA.
  return GUToNauticalMiles(gu) < 2500 ? "Europe.ml3" : "USA.ml3";
}

std::vector<int> ListedMapLayers(std::string_view setup, bool mlv) {
  std::vector<int> layers;
  const std::vector<std::string> lines = Split(setup, '\n');
  // The first 19 lines of the set-up are skipped.
  for (std::size_t i = 19; i < lines.size(); ++i) {
    const std::string line = Trim(lines[i]);
    // A blank last line, as a final newline leaves, ends the list.
    if (line.empty() && i + 1 == lines.size()) break;
    const auto v = ParseInteger(line);
    // Values outside the int range end the list instead of being cut down by the cast.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) break;
    const int index = mlv ? MlvLayerIndex(static_cast<int>(*v)) : static_cast<int>(*v);
    // Indexes out of range, clouds and NEXRAD are dropped, but the scan goes on.
    if (index < 0 || index >= GEO_LAYER_COUNT || index == LAYER_CLOUDS || index == LAYER_NEXRAD) continue;
    layers.push_back(index);
    if (index == LAYER_AIRPORTS) layers.push_back(LAYER_RUNWAYS);
  }
  // Sorting and removing duplicates leaves each layer once, e.g. runways listed both on their own
  // and through airports.
  std::sort(layers.begin(), layers.end());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  return layers;
}

}  // namespace skyloom
