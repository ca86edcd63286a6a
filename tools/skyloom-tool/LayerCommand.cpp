// skyloom-tool layer info FILE          extent, presenters, object counts by class
// skyloom-tool layer dump FILE          every object: class, title, ID, points
// skyloom-tool layer sample OUT [--polygons N] [--polygon-points N] [--polyline-points N] [--towns N]
//                                [--texture OUT.bmp]   a made-up test world (and a texture to drape)
// skyloom-tool layer aviation-sample OUT   airports, runways, navaids, fixes and cities for aviation maps
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "ToolCommand.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/aviation/AviationSample.h"
#include "globe/engine/SampleWorld.h"

namespace skyloom::tool {
namespace {

// Converts a globe-unit value to decimal degrees with six decimals, the form every coordinate in
// this command is printed in.
std::string Degrees(std::int32_t gu) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", GUToDegrees(gu));
  return buf;
}

// Prints longitude first, then latitude. Height is appended only when non-zero, so a flat point
// prints as just "lon,lat".
std::string PointText(const TGlobePoint& p) {
  std::string s = Degrees(p.Long) + "," + Degrees(p.Lat);
  if (p.Height != 0) s += " h=" + std::to_string(p.Height);
  return s;
}

// Gives the extent both in degrees and in raw globe units, so a rounding in the degrees can be
// checked against the stored integers.
std::string ExtentText(const TGlobeExtent& e) {
  return "left " + Degrees(e.Left) + " top " + Degrees(e.Top) + " width " + Degrees(e.Width) + " height " +
         Degrees(e.Height) + " (GU " + std::to_string(e.Left) + " " + std::to_string(e.Top) + " " +
         std::to_string(e.Width) + " " + std::to_string(e.Height) + ")";
}

// Adds a fresh layer to the given globe and loads the file into it through SetFilename. The
// pointer comes from the globe, which each caller keeps alive until it has finished printing.
TGlobeLayer* Load(TDuded3& globe, const std::string& file) {
  TGlobeLayer* layer = globe.AddLayer();
  layer->SetFilename(file);
  return layer;
}

// Groups objects by class name in a std::map, so classes print in alphabetical order. Each class
// shows its object count and the sum of its objects' point counts, kept as long long. The total
// object count line comes from the layer itself, not from the grouping.
int Info(const std::string& file) {
  TDuded3 globe;
  TGlobeLayer* layer = Load(globe, file);
  std::printf("layer %s\n", layer->Name().c_str());
  std::printf("extent %s\n", ExtentText(layer->Extent()).c_str());
  std::printf("presenters %d\n", layer->PresenterCount());
  for (TGlobePresenter* p : layer->Presenters())
    std::printf("  %s FeatureID %d name \"%s\"\n", p->ClassName(), p->FeatureID, p->Name.c_str());
  std::map<std::string, std::pair<int, long long>> byClass;
  for (TGlobeObject* o : layer->Objects()) {
    auto& entry = byClass[o->ClassName()];
    ++entry.first;
    entry.second += o->Count();
  }
  std::printf("objects %d\n", layer->ObjectCount());
  for (const auto& [name, counts] : byClass)
    std::printf("  %s %d objects %lld points\n", name.c_str(), counts.first, counts.second);
  return 0;
}

// Prints one header line per object, in the layer's own object order, followed by each of its
// points indented by two spaces.
int Dump(const std::string& file) {
  TDuded3 globe;
  TGlobeLayer* layer = Load(globe, file);
  for (TGlobeObject* o : layer->Objects()) {
    std::printf("%d %s \"%s\" ID %d FeatureID %d points %d\n", o->Index(), o->ClassName(), o->Title().c_str(), o->ID,
                o->FeatureID, o->Count());
    for (std::int32_t i = 0; i < o->Count(); ++i) std::printf("  %s\n", PointText(o->Get(i)).c_str());
  }
  return 0;
}

// The number lambda takes the argument after the option and accepts only a value stoi can read
// that is zero or more. For example, "--polygons" as the last argument, or "--towns -3", ends with
// "needs a whole number". A bare word sets OUT, and a later bare word replaces an earlier one.
int Sample(const Args& args) {
  TSampleWorldSpec spec;
  std::string out, texture;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto number = [&](int& target) {
      if (i + 1 >= args.size()) return false;
      try {
        target = std::stoi(args[++i]);
      } catch (const std::exception&) {
        return false;
      }
      return target >= 0;
    };
    bool ok = true;
    if (a == "--polygons") ok = number(spec.polygons);
    else if (a == "--polygon-points") ok = number(spec.polygonPoints);
    else if (a == "--polyline-points") ok = number(spec.polylinePoints);
    else if (a == "--towns") ok = number(spec.towns);
    else if (a == "--texture" && i + 1 < args.size()) texture = args[++i];
    else if (!a.empty() && a[0] == '-') return Fail("unknown option '" + a + "'");
    else out = a;
    // Checked after every argument. ok only turns false for the four numeric options.
    if (!ok) return Fail(a + " needs a whole number");
  }
  if (out.empty()) return Fail("usage: layer sample OUT [--polygons N] [--polygon-points N] [--polyline-points N] [--towns N] [--texture OUT.bmp]");
  TDuded3 globe;
  TGlobeLayer* layer = globe.AddLayer("Sample");
  BuildSampleWorld(*layer, spec);
  // The extent is recomputed after building, so the saved file carries bounds that cover the new
  // objects.
  layer->RecalcExtent();
  layer->SaveToFile(out);
  std::printf("wrote %s: %d presenters, %d objects\n", out.c_str(), layer->PresenterCount(), layer->ObjectCount());
  if (!texture.empty()) {
    std::ofstream f(texture, std::ios::binary);
    // The texture always has the fixed size of 720 by 360 pixels, whatever the world options were.
    const std::string bmp = SampleTextureBmp(720, 360);
    f.write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
    // Checked after the write, so a file that could not be opened and a write that failed both end
    // here. The layer file has already been saved by then.
    if (!f) return Fail("cannot write '" + texture + "'");
    std::printf("wrote %s\n", texture.c_str());
  }
  return 0;
}

int AviationSample(const std::string& out) {
  TDuded3 globe;
  TGlobeLayer* layer = globe.AddLayer("Aviation");
  BuildAviationSample(*layer);
  layer->RecalcExtent();
  layer->SaveToFile(out);
  std::printf("wrote %s: %d presenters, %d objects\n", out.c_str(), layer->PresenterCount(), layer->ObjectCount());
  return 0;
}

int RunLayer(const Args& args) {
  // info and dump take the file as the second argument and ignore anything after it, while
  // aviation-sample needs exactly two arguments.
  if (args.size() >= 2 && args[0] == "info") return Info(args[1]);
  if (args.size() >= 2 && args[0] == "dump") return Dump(args[1]);
  // Passes every argument after the word "sample" on to Sample, which parses them itself.
  if (!args.empty() && args[0] == "sample") return Sample(Args(args.begin() + 1, args.end()));
  if (args.size() == 2 && args[0] == "aviation-sample") return AviationSample(args[1]);
  return Fail("usage: layer info FILE | layer dump FILE | layer sample OUT [options] | layer aviation-sample OUT");
}

Registrar reg({"layer",
               "layer info FILE | layer dump FILE | layer sample OUT [--texture OUT.bmp] | layer aviation-sample OUT",
               RunLayer});

}  // namespace
}  // namespace skyloom::tool
