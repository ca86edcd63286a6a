/*
 * Decodes the protocol-buffer wire format of a geobuf block into polygons tagged with one string
 * property. Pbf reads varints, zigzag integers and length-delimited fields from a view and throws
 * on anything truncated. DecodeGeobufPolygons walks the top-level message for keys, dimension,
 * precision and the feature byte ranges, then parses each feature's geometry and properties.
 * Collect turns the delta-coded coordinates into rings through Reader. Every string_view points
 * into the caller's buffer, which must stay alive until decoding returns.
 */
#include "Geobuf.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace skyloom::geodata {
namespace {

class Pbf {
 public:
  explicit Pbf(std::string_view b) : b_(b) {}
  bool AtEnd() const { return pos_ >= b_.size(); }
  std::uint64_t Varint() {
    std::uint64_t v = 0;
    // Seven bits per byte, low group first, up to ten bytes: 0xAC 0x02 reads as 0x2C + (2 << 7) =
    // 300.
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= b_.size()) throw std::runtime_error("geobuf: truncated varint");
      const auto byte = static_cast<std::uint8_t>(b_[pos_++]);
      v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return v;
    }
    throw std::runtime_error("geobuf: varint too long");
  }
  std::int64_t SVarint() {
    const std::uint64_t v = Varint();
    // Zigzag decoding: 0, 1, 2, 3 and 4 become 0, -1, 1, -2 and 2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::string_view Bytes() {
    const std::uint64_t n = Varint();
    // Comparing against the remaining size rather than pos_ + n keeps a huge length from wrapping
    // around.
    if (n > b_.size() - pos_) throw std::runtime_error("geobuf: truncated field");
    const auto s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  // Wire types 0, 1, 2 and 5 are varint, 64-bit, length-delimited and 32-bit; the group types 3
  // and 4 are rejected.
  void Skip(int wireType) {
    switch (wireType) {
      case 0: Varint(); break;
      case 1: Advance(8); break;
      case 2: Bytes(); break;
      case 5: Advance(4); break;
      default: throw std::runtime_error("geobuf: bad wire type");
    }
  }

 private:
  void Advance(std::size_t n) {
    if (n > b_.size() - pos_) throw std::runtime_error("geobuf: truncated field");
    pos_ += n;
  }
  std::string_view b_;
  std::size_t pos_ = 0;
};

// One geometry message: its type code, packed ring and polygon lengths, packed zigzag coordinate
// deltas, and the nested parts of a collection.
struct Geometry {
  int type = 0;
  std::vector<std::uint32_t> lengths;
  std::vector<std::int64_t> coords;
  std::vector<Geometry> parts;
};

// Geometry collections nest; a real file nests them once or twice, a hostile one could exhaust the stack.
constexpr int kMaxNesting = 16;

Geometry ReadGeometry(std::string_view bytes, int depth = 0) {
  if (depth > kMaxNesting) throw std::runtime_error("geobuf: geometries nested too deep");
  Geometry g;
  Pbf p(bytes);
  while (!p.AtEnd()) {
    const std::uint64_t key = p.Varint();
    const int field = static_cast<int>(key >> 3), wire = static_cast<int>(key & 7);
    if (field == 1 && wire == 0) {
      g.type = static_cast<int>(p.Varint());
    } else if (field == 2 && wire == 2) {
      Pbf packed(p.Bytes());
      while (!packed.AtEnd()) g.lengths.push_back(static_cast<std::uint32_t>(packed.Varint()));
    } else if (field == 3 && wire == 2) {
      Pbf packed(p.Bytes());
      while (!packed.AtEnd()) g.coords.push_back(packed.SVarint());
    } else if (field == 4 && wire == 2) {
      g.parts.push_back(ReadGeometry(p.Bytes(), depth + 1));
    } else {
      // Fields not handled here are skipped by wire type, so unknown fields do not stop decoding.
      p.Skip(wire);
    }
  }
  return g;
}

struct Reader {
  const Geometry& g;
  unsigned dim;
  double scale;
  std::size_t at = 0;

  // One ring of n points (all remaining points when n is 0); deltas restart with every ring.
  Ring ReadRing(std::size_t n) {
    Ring r;
    std::int64_t x = 0, y = 0;
    // coords holds dim values per point; only the first two are used, and a trailing partial point
    // is ignored.
    const std::size_t total = g.coords.size() / dim;
    // at carries over between calls, so successive rings take successive points: with lengths 4
    // and 3, the second ring starts at point 4.
    const std::size_t end = n ? std::min(total, at + n) : total;
    for (; at < end; ++at) {
      // The deltas come from the file: a sum that leaves 64 bits is no coordinate.
      if (__builtin_add_overflow(x, g.coords[at * dim], &x) || __builtin_add_overflow(y, g.coords[at * dim + 1], &y))
        throw std::runtime_error("geobuf: coordinate out of range");
      // With precision 6 the scale is 1e6, so deltas 1500000 and -2000000 at the start of a ring
      // give the point (1.5, -2).
      r.push_back({static_cast<double>(x) / scale, static_cast<double>(y) / scale});
    }
    if (!r.empty()) r.push_back(r.front());  // polygon rings are stored without their closing point
    return r;
  }
};

// Only polygon, multipolygon and collection geometries produce output; every other type adds
// nothing.
void Collect(const Geometry& g, unsigned dim, double scale, const std::string& value,
             std::vector<GeobufPolygon>& out) {
  constexpr int POLYGON = 4, MULTIPOLYGON = 5, COLLECTION = 6;
  Reader r{g, dim, scale};
  if (g.type == POLYGON) {
    GeobufPolygon poly{value, {}};
    // A polygon without lengths is one ring of all its points.
    if (g.lengths.empty()) poly.rings.push_back(r.ReadRing(0));
    for (std::uint32_t n : g.lengths) poly.rings.push_back(r.ReadRing(n));
    out.push_back(std::move(poly));
  } else if (g.type == MULTIPOLYGON) {
    if (g.lengths.empty()) {
      out.push_back({value, {r.ReadRing(0)}});
      return;
    }
    // lengths: the number of polygons, then for each its number of rings and their lengths. Each polygon
    // moves j on by at least one, so no count in the file makes more polygons than the list has entries.
    std::size_t j = 1;
    // For example, lengths [2, 1, 4, 2, 5, 3] give a polygon of one 4-point ring, then one with
    // rings of 5 and 3 points, with j going 1, 3, 6.
    for (std::uint32_t i = 0; i < g.lengths[0] && j < g.lengths.size(); ++i) {
      GeobufPolygon poly{value, {}};
      const std::size_t rings = g.lengths[j];
      for (std::size_t k = 0; k < rings && j + 1 + k < g.lengths.size(); ++k)
        poly.rings.push_back(r.ReadRing(g.lengths[j + 1 + k]));
      j += rings + 1;
      out.push_back(std::move(poly));
    }
  } else if (g.type == COLLECTION) {
    for (const auto& part : g.parts) Collect(part, dim, scale, value, out);
  }
}

}  // namespace

std::vector<GeobufPolygon> DecodeGeobufPolygons(std::string_view bytes, const std::string& property) {
  std::vector<std::string> keys;
  unsigned dim = 2, precision = 6;
  std::vector<std::string_view> features;
  Pbf p(bytes);
  while (!p.AtEnd()) {
    const std::uint64_t key = p.Varint();
    const int field = static_cast<int>(key >> 3), wire = static_cast<int>(key & 7);
    if (field == 1 && wire == 2) {
      keys.emplace_back(p.Bytes());
    } else if (field == 2 && wire == 0) {
      dim = static_cast<unsigned>(p.Varint());
    } else if (field == 3 && wire == 0) {
      precision = static_cast<unsigned>(p.Varint());
    } else if (field == 4 && wire == 2) {
      Pbf fc(p.Bytes());
      while (!fc.AtEnd()) {
        const std::uint64_t k = fc.Varint();
        if ((k >> 3) == 1 && (k & 7) == 2) features.push_back(fc.Bytes());
        else fc.Skip(static_cast<int>(k & 7));
      }
    } else if (field == 5 && wire == 2) {
      features.push_back(p.Bytes());
    } else {
      p.Skip(wire);
    }
  }
  // The header is checked only after the whole message is read, because its fields may come in any
  // order, even after the features.
  if (dim < 2 || dim > 4 || precision > 12) throw std::runtime_error("geobuf: bad header");
  const double scale = std::pow(10.0, precision);
  std::vector<GeobufPolygon> out;
  for (std::string_view f : features) {
    Geometry geometry;
    std::vector<std::string> values;
    std::vector<std::uint32_t> props;
    Pbf fp(f);
    while (!fp.AtEnd()) {
      const std::uint64_t k = fp.Varint();
      const int field = static_cast<int>(k >> 3), wire = static_cast<int>(k & 7);
      if (field == 1 && wire == 2) {
        // A feature without a geometry field keeps type 0 and yields no polygons.
        geometry = ReadGeometry(fp.Bytes());
      } else if (field == 13 && wire == 2) {
        Pbf v(fp.Bytes());
        std::string text;
        while (!v.AtEnd()) {
          const std::uint64_t vk = v.Varint();
          if ((vk >> 3) == 1 && (vk & 7) == 2) text = std::string(v.Bytes());
          else v.Skip(static_cast<int>(vk & 7));
        }
        // Non-string values still push an empty entry, so that value indices stay aligned with the
        // file.
        values.push_back(std::move(text));
      } else if (field == 14 && wire == 2) {
        Pbf packed(fp.Bytes());
        while (!packed.AtEnd()) props.push_back(static_cast<std::uint32_t>(packed.Varint()));
      } else {
        fp.Skip(wire);
      }
    }
    std::string value;
    // props holds key-index and value-index pairs. A later pair for the same key wins,
    // out-of-range indices are ignored, and the value stays empty if nothing matches.
    for (std::size_t i = 0; i + 1 < props.size(); i += 2) {
      if (props[i] < keys.size() && keys[props[i]] == property && props[i + 1] < values.size())
        value = values[props[i + 1]];
    }
    Collect(geometry, dim, scale, value, out);
  }
  return out;
}

}  // namespace skyloom::geodata
