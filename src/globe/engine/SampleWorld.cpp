/*
 * Builds the sample layer from one seeded generator, so every draw comes in a fixed order:
 * presenters first, then land rings, rivers and towns. Each object is created with its presenter
 * and an id range of its own: areas from 1, rivers from 100001, towns from 200000.
 * SampleTextureBmp builds a palette bitmap in memory, independent of the layer.
 */
#include "globe/engine/SampleWorld.h"

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"

#include <cmath>
#include <random>

namespace skyloom {

void BuildSampleWorld(TGlobeLayer& layer, const TSampleWorldSpec& spec) {
  std::mt19937 rng(spec.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto* land = CreatePresenter<TPolygonPresenter>(&layer, 1, "Land");
  land->PolygonBrush().SetBrushColor(RGB(120, 170, 90));
  land->PolygonPen().SetPenColor(RGB(60, 100, 40));
  auto* rivers = CreatePresenter<TPolylinePresenter>(&layer, 2, "Rivers");
  rivers->PolylinePen().SetPenColor(RGB(30, 60, 200));
  auto* towns = CreatePresenter<TPointPresenter>(&layer, 3, "Towns");
  towns->PointBrush().SetBrushColor(RGB(220, 30, 30));
  towns->SetPointSize(6);

  const double deg = GU_DEGREE;
  for (int i = 0; i < spec.polygons; ++i) {
    // Irregular rings; the first crosses the date line, the second runs round the south pole (as Antarctica
    // does in real map data: flat maps close such an outline across the south pole).
    double lon = -180 + 360 * unit(rng), lat = -60 + 130 * unit(rng);
    // The product of two uniforms favours small areas: radii run from 2 to 12 degrees, most of
    // them near the low end.
    const double radius = 2 + 10 * unit(rng) * unit(rng);
    // The draws above still happen, so the generator sequence does not depend on this override,
    // which centres the first ring at longitude 178, latitude -15, close to the date line.
    if (i == 0) lon = 178, lat = -15;
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, land, i + 1, "Land " + std::to_string(i + 1));
    o->SetCapacity(spec.polygonPoints);
    if (i == 1) {
      for (int k = 0; k < spec.polygonPoints; ++k) {
        // Longitudes are evenly spaced round the whole circle at -70 to -73 degrees, and continue
        // skips the ordinary ring.
        const double a = -180 + 360.0 * k / spec.polygonPoints;
        o->Add({WrapLong(std::llround(a * deg)), static_cast<std::int32_t>(std::llround((-70 - 3 * unit(rng)) * deg)), 0});
      }
      continue;
    }
    for (int k = 0; k < spec.polygonPoints; ++k) {
      const double a = 2 * kPi * k / spec.polygonPoints;
      const double r = radius * (0.6 + 0.4 * unit(rng));
      const double plat = std::clamp(lat + r * std::sin(a), -85.0, 85.0);
      // Dividing by the cosine (at least 0.2) widens the longitude offset at high latitudes.
      const double plon = lon + r * std::cos(a) / std::max(0.2, std::cos(plat * kPi / 180));
      o->Add({WrapLong(std::llround(plon * deg)), static_cast<std::int32_t>(std::llround(plat * deg)), 0});
    }
  }
  int left = spec.polylinePoints, id = 1;
  while (left > 0) {
    // Each river takes riverPoints points, at least 2, and the last one takes the rest: 450 points
    // with 200 per river give 200, 200 and 50.
    const int n = std::min(left, std::max(2, spec.riverPoints));
    left -= n;
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, rivers, 100000 + id, "River " + std::to_string(id));
    ++id;
    o->SetCapacity(n);
    // Whole-minute random walks, as digitised map data often is.
    double lon = -180 + 360 * unit(rng), lat = -60 + 120 * unit(rng);
    const double heading = 2 * kPi * unit(rng);
    for (int k = 0; k < n; ++k) {
      const double turn = heading + 1.2 * (unit(rng) - 0.5);
      lon += 0.15 * std::cos(turn) + 0.05 * (unit(rng) - 0.5);
      lat = std::clamp(lat + 0.15 * std::sin(turn), -85.0, 85.0);
      if (lon >= 180) lon -= 360;
      if (lon < -180) lon += 360;
      // Positions are rounded to whole minutes before conversion to units.
      o->Add({WrapLong(std::llround(lon * 60) * GU_MINUTE), static_cast<std::int32_t>(std::llround(lat * 60) * GU_MINUTE), 0});
    }
  }
  for (int i = 0; i < spec.towns; ++i) {
    auto* o = TGlobeObject::CreateObject<TSinglePointObject>(&layer, towns, 200000 + i, "Town " + std::to_string(i + 1));
    o->Put(0, {WrapLong(std::llround((-180 + 360 * unit(rng)) * deg)), static_cast<std::int32_t>(std::llround((-60 + 130 * unit(rng)) * deg)), 0});
  }
}

std::string SampleTextureBmp(int width, int height) {
  // Rows are padded to 4 bytes, so width 10 gives stride 12. The pixels follow a 14-byte file
  // header, a 40-byte info header and 256 four-byte palette entries.
  const int stride = (width + 3) / 4 * 4;
  const std::size_t offBits = 14 + 40 + 1024;
  std::string s(offBits + static_cast<std::size_t>(stride) * height, '\0');
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  put(2, static_cast<std::uint32_t>(s.size()), 4);
  put(10, static_cast<std::uint32_t>(offBits), 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  // A positive height marks bottom-up rows, and compression and the other unset header fields stay
  // zero.
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 8, 2);
  // Palette: 0-127 ocean blues by latitude, 128 grid lines, 129 ice.
  for (int i = 0; i < 128; ++i) put(54 + 4 * i, static_cast<std::uint32_t>((120 + i) | ((80 + i) << 8) | ((40 + i) << 16)), 4);
  put(54 + 4 * 128, 0x00D8D8D8, 4);
  put(54 + 4 * 129, 0x00F4F8FF, 4);
  for (int y = 0; y < height; ++y) {
    const double lat = -90 + 180.0 * (y + 0.5) / height;  // bottom-up rows
    for (int x = 0; x < width; ++x) {
      // The ocean index falls with distance from the equator: 127 at 0 degrees and 64 at 45
      // degrees (127 - 63).
      std::uint8_t index = static_cast<std::uint8_t>(127 - std::min(127.0, std::abs(lat) * 1.4));
      if (std::abs(lat) > 75) index = 129;
      const double lon = -180 + 360.0 * (x + 0.5) / width;
      // A pixel whose centre lies within one pixel width of a 30-degree line, measured from half a
      // pixel before it, takes the grid colour.
      if (std::fmod(std::abs(lon) + 0.5 * 360.0 / width, 30.0) < 360.0 / width ||
          std::fmod(std::abs(lat) + 0.5 * 180.0 / height, 30.0) < 180.0 / height)
        index = 128;
      s[offBits + static_cast<std::size_t>(y) * stride + x] = static_cast<char>(index);
    }
  }
  return s;
}

}  // namespace skyloom
