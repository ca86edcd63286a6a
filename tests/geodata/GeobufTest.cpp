// The geobuf reader of the time-zone cells: real polygons decode as written; counts and coordinates taken from
// a hostile file can neither multiply the work nor overflow.
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Geobuf.h"

using namespace skyloom::geodata;

namespace {

// A minimal protocol-buffer writer for the fields the reader knows.
std::string Varint(std::uint64_t v) {
  std::string out;
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
  return out;
}
std::string Key(int field, int wire) { return Varint(static_cast<std::uint64_t>(field) << 3 | wire); }
std::string Field(int field, const std::string& bytes) { return Key(field, 2) + Varint(bytes.size()) + bytes; }
std::string Packed(int field, const std::vector<std::uint64_t>& values) {
  std::string body;
  for (auto v : values) body += Varint(v);
  return Field(field, body);
}
std::uint64_t ZigZag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }

std::string Geometry(int type, const std::vector<std::uint64_t>& lengths, const std::vector<std::int64_t>& deltas) {
  std::vector<std::uint64_t> coords;
  for (auto d : deltas) coords.push_back(ZigZag(d));
  std::string g = Key(1, 0) + Varint(static_cast<std::uint64_t>(type));
  if (!lengths.empty()) g += Packed(2, lengths);
  if (!coords.empty()) g += Packed(3, coords);
  return g;
}

// A feature collection of one feature with the property tzid = zone; precision 1 (tenths).
std::string Block(const std::string& geometry, const std::string& zone = "Europe/Paris") {
  const std::string feature = Field(1, geometry) + Field(13, Field(1, zone)) + Packed(14, {0, 0});
  return Field(1, "tzid") + Key(3, 0) + Varint(1) + Field(4, Field(1, feature));
}

constexpr int kPolygon = 4, kMultiPolygon = 5, kCollection = 6;

TEST(GeobufTest, PolygonsDecodeClosedAndScaled) {
  // A square with a hole, and a multipolygon of two single-ring polygons.
  const auto square = DecodeGeobufPolygons(
      Block(Geometry(kPolygon, {3, 3}, {0, 0, 100, 0, 0, 100, 20, 20, 10, 0, 0, 10})), "tzid");
  ASSERT_EQ(square.size(), 1u);
  EXPECT_EQ(square[0].property, "Europe/Paris");
  ASSERT_EQ(square[0].rings.size(), 2u);
  ASSERT_EQ(square[0].rings[0].size(), 4u);
  EXPECT_DOUBLE_EQ(square[0].rings[0][1].lon, 10.0);
  EXPECT_DOUBLE_EQ(square[0].rings[0][2].lat, 10.0);
  EXPECT_DOUBLE_EQ(square[0].rings[1][0].lon, 2.0) << "deltas restart with every ring";
  EXPECT_DOUBLE_EQ(square[0].rings[0][3].lon, square[0].rings[0][0].lon);

  const auto two =
      DecodeGeobufPolygons(Block(Geometry(kMultiPolygon, {2, 1, 3, 1, 3}, {0, 0, 10, 0, 0, 10, 50, 50, 10, 0, 0, 10})),
                           "tzid");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].rings.size(), 1u);
  EXPECT_DOUBLE_EQ(two[1].rings[0][0].lon, 5.0);
}

// The polygon count comes first in the lengths list; a ring count of 2^32 - 1 once wrapped the step to the next
// polygon to nothing, so the same entry was read again for every polygon the file claimed.
TEST(GeobufTest, CountsInTheFileMakeNoMorePolygonsThanTheListDescribes) {
  const std::vector<std::int64_t> triangle = {0, 0, 10, 0, 0, 10};
  struct Case {
    const char* name;
    std::vector<std::uint64_t> lengths;
    std::size_t most;
  };
  for (const Case& c : {Case{"ring count of 2^32 - 1", {5, 0xFFFFFFFFu, 3}, 1},
                        Case{"ring count wider than 32 bits", {7, 0xFFFFFFFFFFFFFFFFu, 3}, 1},
                        Case{"a billion polygons claimed", {1000000000, 0, 0, 0}, 3}}) {
    SCOPED_TRACE(c.name);
    const auto polygons = DecodeGeobufPolygons(Block(Geometry(kMultiPolygon, c.lengths, triangle)), "tzid");
    EXPECT_LE(polygons.size(), c.most);
  }
}

TEST(GeobufTest, CoordinatesThatLeave64BitsAreRefused) {
  const std::int64_t big = std::int64_t{1} << 62;
  EXPECT_THROW(DecodeGeobufPolygons(Block(Geometry(kPolygon, {}, {big, 0, big, 0})), "tzid"), std::runtime_error);
  EXPECT_THROW(DecodeGeobufPolygons(Block(Geometry(kPolygon, {}, {0, -big, 0, -big, 0, -big})), "tzid"),
               std::runtime_error);
}

TEST(GeobufTest, CollectionsNestedWithoutEndAreRefused) {
  std::string g = Geometry(kPolygon, {}, {0, 0, 10, 0, 0, 10});
  for (int i = 0; i < 200; ++i) g = Key(1, 0) + Varint(kCollection) + Field(4, g);
  EXPECT_THROW(DecodeGeobufPolygons(Block(g), "tzid"), std::runtime_error);
  // A collection of one level is a real form.
  const std::string once = Key(1, 0) + Varint(kCollection) + Field(4, Geometry(kPolygon, {}, {0, 0, 10, 0, 0, 10}));
  EXPECT_EQ(DecodeGeobufPolygons(Block(once), "tzid").size(), 1u);
}

// The input a fuzzer found (its first byte chose this reader): it ran for 14 seconds growing vectors and
// overflowed the coordinate sums. It must end at once, refused or with a handful of polygons.
TEST(GeobufTest, FuzzerFindingEndsQuickly) {
  const QByteArray input = QByteArray::fromBase64(
      "AAoEloVpZCLAAQpdCkMIBRI/sK7NgwH/////////A/X19T6p6AQ+qegEPnToBD4j6AQy8+sDDLN8AAAAyj6n6AQiv+MBGpfLAcfLFgAAlPUq"
      "ahIKEEF1c3RyYWz//37/5yhhNW5yAgAACl8KQwgEGj/WAdHquRQEtSw0mcAFPqnoBD6p6AQ+qegEPqnoBDLz6wMMs3w+qugEParoBD2q6AQz"
      "msAFA7YsiKM/AACT9SpqFAoSv4qMlHN0cmFsaSYvQnJpc0JhbmVyAg==");
  ASSERT_EQ(input.size(), 202);
  const std::string_view block(input.constData() + 1, static_cast<std::size_t>(input.size()) - 1);
  try {
    EXPECT_LE(DecodeGeobufPolygons(block, "tzid").size(), 64u);
  } catch (const std::runtime_error&) {
    // Refused as malformed: as good.
  }
}

}  // namespace
