/*
 * Serializes polygons into the three byte strings of a shapefile set. Each polygon becomes one
 * single-ring polygon record in the .shp data, an entry in the .shx data giving that record's
 * offset and length, and one row in the .dbf data, a one-field numeric table. Box accumulates a
 * bounding rectangle per record and one for the whole set, which both main headers repeat.
 */
#include "server/ShapefileWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace skyloom::server {
namespace {

void PutBE32(std::string& s, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 3; i >= 0; --i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
}
void PutLE32(std::string& s, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
}
void PutLE16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
// Copies the bits of the double and emits them least significant byte first, so the output does
// not depend on the host's byte order.
void PutDouble(std::string& s, double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Starts inverted, with min at the largest double and max at the lowest, so the first Add sets all
// four edges; Empty stays true until a point has been added.
struct Box {
  double xmin = std::numeric_limits<double>::max(), ymin = std::numeric_limits<double>::max();
  double xmax = std::numeric_limits<double>::lowest(), ymax = std::numeric_limits<double>::lowest();
  void Add(const LatLon& p) {
    xmin = std::min(xmin, p.lon);
    xmax = std::max(xmax, p.lon);
    ymin = std::min(ymin, p.lat);
    ymax = std::max(ymax, p.lat);
  }
  void Add(const Box& b) {
    xmin = std::min(xmin, b.xmin);
    xmax = std::max(xmax, b.xmax);
    ymin = std::min(ymin, b.ymin);
    ymax = std::max(ymax, b.ymax);
  }
  bool Empty() const { return xmin > xmax; }
};

std::string MainHeader(std::int32_t fileBytes, const Box& box) {
  std::string h;
  PutBE32(h, 9994);
  for (int i = 0; i < 5; ++i) PutBE32(h, 0);
  PutBE32(h, fileBytes / 2);
  PutLE32(h, 1000);
  PutLE32(h, 5);  // polygon
  // A set with no points would otherwise write the inverted extremes, so it writes an all-zero box
  // instead.
  Box b = box.Empty() ? Box{0, 0, 0, 0} : box;
  PutDouble(h, b.xmin);
  PutDouble(h, b.ymin);
  PutDouble(h, b.xmax);
  PutDouble(h, b.ymax);
  for (int i = 0; i < 4; ++i) PutDouble(h, 0);
  return h;
}

}  // namespace

ShapefileBytes WritePolygonShapefile(const std::vector<WeatherPolygon>& polygons, const std::string& fieldName,
                                     UtcSeconds date) {
  ShapefileBytes out;
  std::string records, index;
  Box all;
  // Byte offset of the next record, starting after the 100-byte main header; offsets and lengths
  // are stored in 16-bit words, hence the halving.
  std::int32_t offset = 100;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const auto& ring = polygons[i].ring;
    Box box;
    for (const LatLon& p : ring) box.Add(p);
    all.Add(box);
    std::string content;
    // Content is the shape type, the box, one part, the point count, part start 0, then lon and
    // lat per point: 48 + 16n bytes. A 5-point ring takes 128 bytes (64 words) and moves the next
    // offset on by 136.
    PutLE32(content, 5);
    PutDouble(content, box.Empty() ? 0 : box.xmin);
    PutDouble(content, box.Empty() ? 0 : box.ymin);
    PutDouble(content, box.Empty() ? 0 : box.xmax);
    PutDouble(content, box.Empty() ? 0 : box.ymax);
    PutLE32(content, 1);
    PutLE32(content, static_cast<std::int32_t>(ring.size()));
    PutLE32(content, 0);
    for (const LatLon& p : ring) {
      PutDouble(content, p.lon);
      PutDouble(content, p.lat);
    }
    PutBE32(records, static_cast<std::int32_t>(i + 1));
    PutBE32(records, static_cast<std::int32_t>(content.size() / 2));
    records += content;
    PutBE32(index, offset / 2);
    PutBE32(index, static_cast<std::int32_t>(content.size() / 2));
    offset += 8 + static_cast<std::int32_t>(content.size());
  }
  out.shp = MainHeader(100 + static_cast<std::int32_t>(records.size()), all) + records;
  out.shx = MainHeader(100 + static_cast<std::int32_t>(index.size()), all) + index;

  // dBase III table with one numeric field of width 3.
  const std::uint8_t width = 3;
  CivilTime c = ToCivil(date);
  std::string& d = out.dbf;
  d += static_cast<char>(3);
  d += static_cast<char>(std::clamp(c.year - 1900, 0, 255));
  d += static_cast<char>(c.month);
  d += static_cast<char>(c.day);
  PutLE32(d, static_cast<std::int32_t>(polygons.size()));
  // Header size is 65 bytes: the 32-byte table header, one 32-byte field descriptor and the 0x0D
  // terminator. Each record is a one-byte deletion flag plus the field width.
  PutLE16(d, static_cast<std::uint16_t>(32 + 32 + 1));
  PutLE16(d, static_cast<std::uint16_t>(1 + width));
  d.append(20, '\0');
  std::string name = fieldName.substr(0, 10);
  d += name;
  d.append(11 - name.size(), '\0');
  d += 'N';
  d.append(4, '\0');
  d += static_cast<char>(width);
  d += static_cast<char>(0);
  d.append(14, '\0');
  d += static_cast<char>(0x0D);
  for (const WeatherPolygon& p : polygons) {
    d += ' ';
    // Clamping to -99..999 keeps every value within the three-character field, right-aligned, so 7
    // is written as "  7".
    std::string v = std::to_string(std::clamp(p.value, -99, 999));
    d.append(width - v.size(), ' ');
    d += v;
  }
  d += static_cast<char>(0x1A);
  return out;
}

}  // namespace skyloom::server
