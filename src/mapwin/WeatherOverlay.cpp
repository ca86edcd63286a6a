/*
 * Turns a downloaded weather archive into a saved globe layer file. ReceiveOverlayArchive checks
 * the archive name taken from the final address, writes the bytes into Temp and hands the file to
 * ProcessOverlayArchive. That unpacks it, imports the shapefile, and gives each polygon one of
 * five class presenters from its numeric title, deleting polygons of no class. It then saves the
 * layer to the spec's data file. The outcome is Saved, Kept (unusable, but the old layer file
 * stays) or Rejected (the old layer file is removed), and the status line is told which. The
 * archive and its unpacked files are removed on every path.
 */
#include "mapwin/WeatherOverlay.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/ShapefileImport.h"
#include "mapwin/MapLayers.h"
#include "platform/DateTime.h"
#include "platform/DebugLog.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"
#include "platform/ZipExtract.h"

namespace skyloom {
namespace {

// Red sits in the low byte: Rgb(1, 2, 3) packs to 0x030201.
constexpr TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }
// Darker with each class: class 0 is grey level 170 and class 4 is 70.
constexpr TColor Grey(int cls) { return Rgb(170 - 25 * cls, 170 - 25 * cls, 170 - 25 * cls); }

const TOverlaySpec kNexRad{LAYER_NEXRAD,
                           "data/W001.dat",
                           {Rgb(153, 85, 201), Rgb(231, 39, 34), Rgb(215, 242, 35), Rgb(42, 109, 40), Rgb(56, 186, 54)},
                           "Processing Nexrad Data",
                           "Not valid NexRad data",
                           "Downloading NexRad Weather data from server",
                           StatusKind::NexradReceived,
                           StatusKind::NexradInvalid,
                           "Nexrad for ",
                           "NexRad not available",
                           "NexRad On",
                           "NexRad Off"};
const TOverlaySpec kCloud{LAYER_CLOUDS,
                          "data/W002.dat",
                          {Grey(0), Grey(1), Grey(2), Grey(3), Grey(4)},
                          "Processing Cloud Cover Data",
                          "Not valid cloud cover data",
                          "Downloading Cloud Cover Weather data from server",
                          StatusKind::CloudReceived,
                          StatusKind::CloudInvalid,
                          "Cloud cover for ",
                          "Cloud cover data not available",
                          "Cloud Cover On",
                          "Cloud Cover Off"};

namespace fs = std::filesystem;

void Say(StatusSink& status, const std::string& text) { status.ShowStatus(StatusType::Info, text, StatusKind::Plain); }

// The title of an overlay polygon as a whole number (an optional sign and digits, nothing else).
std::optional<int> TitleValue(const std::string& title) {
  // A lone sign or an empty title leaves i at the end and is refused.
  std::size_t i = 0;
  if (i < title.size() && (title[i] == '-' || title[i] == '+')) ++i;
  // At most nine digits, so the stoi call below cannot overflow an int: 999999999 is under 2^31.
  if (i == title.size() || title.size() - i > 9) return std::nullopt;
  for (std::size_t k = i; k < title.size(); ++k)
    if (title[k] < '0' || title[k] > '9') return std::nullopt;
  return std::stoi(title);
}

// The unpacked member with this name and extension in any letter case.
std::string MemberWithExtension(const std::vector<std::string>& written, const std::string& base, const char* ext) {
  // The base must match exactly and the name must be exactly four characters longer; only the
  // extension is compared lowercased, so "B.SHP" matches base "B" and ".shp".
  for (const std::string& path : written) {
    const std::string name = fs::path(path).filename().string();
    if (name.size() == base.size() + 4 && name.compare(0, base.size(), base) == 0 &&
        ToLower(name.substr(base.size())) == ext)
      return path;
  }
  return {};
}

}  // namespace

const TOverlaySpec& OverlaySpec(OverlayKind kind) { return kind == OverlayKind::NexRad ? kNexRad : kCloud; }

std::optional<int> OverlayClass(OverlayKind kind, int value) {
  int cls;
  if (kind == OverlayKind::NexRad) {
    // Classes are 10 units wide from 25, rounded half to even: 35 gives 1, 30 gives 0.5 and so 0,
    // 80 gives 5.5, then 6, capped at 4, and 10 gives -1.5, then -2, so no class.
    cls = static_cast<int>(RoundHalfEven((value - 25) / 10.0));
    if (cls > kOverlayClasses - 1) cls = kOverlayClasses - 1;
  } else {
    // Cloud values 1 to 5 map straight to classes 0 to 4; anything else gets no class.
    cls = value - 1;
  }
  if (cls < 0 || cls >= kOverlayClasses) return std::nullopt;
  return cls;
}

TBrushStyle OverlayBrushStyle(std::int32_t altitude) {
  // Below the threshold the fill is hatched, otherwise solid.
  return altitude < 70000000 ? TBrushStyle::bsBDiagonal : TBrushStyle::bsSolid;
}

TOverlayAnnouncement ParseAnnouncement(const std::string& line) {
  TOverlayAnnouncement a;
  // The address starts two characters after the "- " marker.
  const std::size_t http = line.find("- http");
  if (http == std::string::npos) return a;
  std::string address = Trim(std::string_view(line).substr(http + 2));
  const std::size_t anz = address.find(".anz");
  // The four characters before ".anz" are the time text, so ".anz" must start at index 4 or later.
  if (anz == std::string::npos || anz < 4) return a;
  // The address ends three characters past ".anz": if ".anz" starts at 20, indices 0 to 26 are
  // kept and the time text is indices 16 to 19.
  address = address.substr(0, std::min(address.size(), anz + 4 + 3));
  a.available = true;
  a.timeText = address.substr(anz - 4, 4);
  a.address = address;
  return a;
}

std::string ArchiveNameFromAddress(const std::string& finalAddress) {
  // The query and fragment are dropped and the last path segment is kept; a name IsPlainFileName
  // refuses gives an empty result.
  std::string path = finalAddress.substr(0, finalAddress.find_first_of("?#"));
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return IsPlainFileName(name) ? name : std::string();
}

bool ArchiveNameHasTimeStamp(const std::string& archiveName) {
  // The stem ends at the first dot, so its first twelve characters must be digits that
  // ParseDataTime accepts; a convert error means no time stamp.
  const std::string stem = archiveName.substr(0, archiveName.find('.'));
  if (stem.size() < 12) return false;
  for (int i = 0; i < 12; ++i)
    if (stem[i] < '0' || stem[i] > '9') return false;
  try {
    ParseDataTime(stem);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

TOverlayArchiveOutcome ProcessOverlayArchive(OverlayKind kind, const std::string& archivePath, const std::string& home,
                                             TDuded3& globe, StatusSink& status) {
  const TOverlaySpec& spec = OverlaySpec(kind);
  TOverlayArchiveOutcome outcome;
  const std::string temp = home + "Temp";
  const std::string name = fs::path(archivePath).filename().string();
  Say(status, spec.processing);
  // Only what this archive brings is looked at and removed again: files an earlier run left in Temp/ are
  // neither taken for members nor deleted.

  const ZipExtractResult unpacked = ExtractZipSafely(archivePath, temp);
  // The archive and what came out of it go again whatever happens next.
  struct Cleanup {
    std::vector<std::string> files;
    ~Cleanup() {
      std::error_code ec;
      for (const std::string& f : files) fs::remove(f, ec);
    }
  } cleanup{unpacked.written};
  cleanup.files.push_back(archivePath);
  if (!unpacked.ok) {
    Log("Weather archive " + name + " refused: " + unpacked.error);
    Say(status, spec.notValid);
    outcome.result = OverlayArchiveResult::Rejected;
    return outcome;
  }

  // From here a failure keeps the old layer file: Kept leaves it for the caller to keep.
  outcome.result = OverlayArchiveResult::Kept;
  // The shapefile members must be named like the archive up to its first dot.
  const std::string base = name.substr(0, name.find('.'));
  const std::string shp = MemberWithExtension(unpacked.written, base, ".shp");
  if (shp.empty() || MemberWithExtension(unpacked.written, base, ".shx").empty() ||
      MemberWithExtension(unpacked.written, base, ".dbf").empty()) {
    Say(status, spec.notValid);
    return outcome;
  }

  TGlobeLayer* layer = nullptr;
  try {
    const TShapefileImportResult imported =
        ImportShapefile(shp, globe, [](const std::string& text) { Log("Weather import: " + text); });
    layer = imported.Layer;
    if (!layer || !imported.Complete) {
      // An incomplete import still made a layer, which is deleted before giving up.
      if (layer) layer->DeleteLayer();
      Say(status, spec.notValid);
      return outcome;
    }
  } catch (const std::exception& e) {
    Log(std::string("Weather import error: ") + e.what());
    Say(status, spec.notValid);
    return outcome;
  }
  struct LayerFree {
    TGlobeLayer* layer;
    // The in-memory layer goes once it is saved or given up; only the saved file remains.
    ~LayerFree() { layer->DeleteLayer(); }
  } layerFree{layer};

  TPolygonPresenter* presenters[kOverlayClasses];
  // One presenter per class, indexed by class, all on the new layer.
  for (auto& p : presenters) p = CreatePresenter<TPolygonPresenter>(layer, 0, "PWEAT");
  std::vector<TGlobeObject*> unclassed;
  for (TGlobeObject* object : layer->Objects()) {
    const std::optional<int> value = TitleValue(object->Title());
    // One title that is not a number makes the whole archive unusable.
    if (!value) {
      Log("Weather polygon title is no number: '" + object->Title() + "'");
      Say(status, spec.notValid);
      return outcome;
    }
    const std::optional<int> cls = OverlayClass(kind, *value);
    if (!cls) {
      unclassed.push_back(object);
      continue;
    }
    object->SetPresenter(presenters[*cls]);
    ++outcome.classCounts[static_cast<std::size_t>(*cls)];
  }
  // Polygons of no class have no presenter of their own: they would be drawn in the global polygon colours.
  for (TGlobeObject* object : unclassed) object->DeleteObject();
  // The extent is recomputed after the deletions, before saving.
  layer->RecalcExtent();
  try {
    layer->SaveToFile(home + spec.layerFile);
  } catch (const std::exception& e) {
    Log(std::string("Weather layer file not saved: ") + e.what());
    // A failed save is Rejected, so the caller also removes the layer file.
    outcome.result = OverlayArchiveResult::Rejected;
    return outcome;
  }
  outcome.objects = layer->ObjectCount();
  outcome.result = OverlayArchiveResult::Saved;
  return outcome;
}

TOverlayArchiveOutcome ReceiveOverlayArchive(OverlayKind kind, const std::string& finalAddress,
                                             const std::string& bytes, const std::string& home, TDuded3& globe,
                                             StatusSink& status) {
  const TOverlaySpec& spec = OverlaySpec(kind);
  TOverlayArchiveOutcome outcome;
  const std::string name = ArchiveNameFromAddress(finalAddress);
  // Refused when the address yields no plain file name, no bytes came, or the name has no time
  // stamp.
  bool refused = name.empty() || bytes.empty() || !ArchiveNameHasTimeStamp(name);
  if (!refused) {
    std::error_code ec;
    fs::create_directories(home + "Temp", ec);
    const std::string path = home + "Temp/" + name;
    // Any earlier file of that name is removed, then the bytes are written fresh.
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close, so a failed write or flush refuses the archive and
    // removes the partial file.
    if (!out) {
      fs::remove(path, ec);
      refused = true;
    } else {
      outcome = ProcessOverlayArchive(kind, path, home, globe, status);
    }
  }
  if (refused) outcome.result = OverlayArchiveResult::Rejected;
  // Saved and Rejected each report a status kind; Kept reports nothing more here, since processing
  // already showed its message.
  if (outcome.result == OverlayArchiveResult::Saved) {
    status.ShowStatus(StatusType::Info, {}, spec.received);
  } else if (outcome.result == OverlayArchiveResult::Rejected) {
    std::error_code ec;
    fs::remove(home + spec.layerFile, ec);
    status.ShowStatus(StatusType::Error, {}, spec.invalid);
  }
  return outcome;
}

}  // namespace skyloom
