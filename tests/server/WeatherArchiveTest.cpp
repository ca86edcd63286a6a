// The weather archives unzip into one shapefile whose three files agree with each other and with the
// published formats, and the weather moves with simulated time.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <map>

#include "ServerTestSupport.h"
#include "server/ShapefileWriter.h"

namespace skyloom::server::testing {
namespace {

// Maps each entry name to its bytes, and returns an empty map when the buffer does not open as a
// consistent archive.
std::map<std::string, std::string> Unzip(const std::string& bytes) {
  std::map<std::string, std::string> out;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
  if (!za) {
    // The source is freed here only because no archive took it; once opened, zip_close releases
    // it.
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    // An entry that cannot be opened stays as zero bytes of its stated size.
    std::string data(static_cast<std::size_t>(st.size), '\0');
    if (f) {
      zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
    out[st.name] = data;
  }
  zip_close(za);
  zip_error_fini(&err);
  return out;
}

// The shapefile headers mix byte orders: the file code and lengths are big-endian, the version and
// shape type little-endian.
std::int32_t BE32(const std::string& s, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return static_cast<std::int32_t>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]);
}
std::int32_t LE32(const std::string& s, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
std::uint16_t LE16(const std::string& s, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}
double LEDouble(const std::string& s, std::size_t at) {
  double v;
  std::memcpy(&v, s.data() + at, 8);
  return v;
}

struct Shape {
  int value;
  std::vector<std::pair<double, double>> points;
};

// Reads the shapefile as an importer does, checking every header on the way.
std::vector<Shape> ReadShapefile(const std::string& shp, const std::string& shx, const std::string& dbf) {
  std::vector<Shape> shapes;
  EXPECT_EQ(BE32(shp, 0), 9994);
  // Lengths count 16-bit words, so they are doubled to compare with byte sizes.
  EXPECT_EQ(BE32(shp, 24) * 2, static_cast<std::int32_t>(shp.size()));
  EXPECT_EQ(LE32(shp, 28), 1000);
  // 1000 is the format version and 5 the polygon shape type.
  EXPECT_EQ(LE32(shp, 32), 5);
  EXPECT_EQ(BE32(shx, 0), 9994);
  EXPECT_EQ(BE32(shx, 24) * 2, static_cast<std::int32_t>(shx.size()));
  // The index has a 100-byte header and 8 bytes per record, so 3 records make 124 bytes.
  const std::size_t records = (shx.size() - 100) / 8;

  EXPECT_EQ(static_cast<unsigned char>(dbf[0]), 3u);
  const std::uint32_t dbfRecords = static_cast<std::uint32_t>(LE32(dbf, 4));
  const std::uint16_t headerLen = LE16(dbf, 8), recordLen = LE16(dbf, 10);
  EXPECT_EQ(dbfRecords, records);
  // The dBASE header ends with 0x0D, and the file carries one byte after the last record, hence
  // the +1 below.
  EXPECT_EQ(static_cast<unsigned char>(dbf[headerLen - 1]), 0x0Du);
  EXPECT_EQ(dbf.size(), headerLen + std::size_t(recordLen) * dbfRecords + 1);
  // The first field descriptor starts at byte 32; its type sits at offset 11 and its length at
  // offset 16.
  const std::size_t fieldLen = static_cast<unsigned char>(dbf[32 + 16]);
  EXPECT_EQ(dbf[32 + 11], 'N');

  std::size_t pos = 100;
  for (std::size_t r = 0; r < records && pos + 8 <= shp.size(); ++r) {
    // Each index entry must give the record's offset and length in words, matching the walk
    // through the .shp.
    EXPECT_EQ(BE32(shx, 100 + 8 * r) * 2, static_cast<std::int32_t>(pos));
    EXPECT_EQ(BE32(shp, pos), static_cast<std::int32_t>(r + 1));
    const std::size_t len = static_cast<std::size_t>(BE32(shp, pos + 4)) * 2;
    EXPECT_EQ(BE32(shx, 100 + 8 * r + 4) * 2, static_cast<std::int32_t>(len));
    const std::size_t c = pos + 8;
    EXPECT_EQ(LE32(shp, c), 5);
    const int parts = LE32(shp, c + 36), points = LE32(shp, c + 40);
    EXPECT_EQ(parts, 1);
    // Content is 44 bytes of type, box and counts, 4 per part and 16 per point: one part with 5
    // points is 44 + 4 + 80 = 128.
    EXPECT_EQ(len, 44u + 4u * parts + 16u * points);
    Shape s;
    const std::size_t pts = c + 44 + 4 * parts;
    for (int k = 0; k < points; ++k) s.points.emplace_back(LEDouble(shp, pts + 16 * k), LEDouble(shp, pts + 16 * k + 8));
    // Each dBASE record starts with a one-byte deletion flag, which is skipped.
    std::string field = dbf.substr(headerLen + recordLen * r + 1, fieldLen);
    s.value = std::stoi(field);
    shapes.push_back(s);
    pos += 8 + len;
  }
  // The records must cover the .shp exactly, with no bytes left over.
  EXPECT_EQ(pos, shp.size());
  return shapes;
}

TEST(WeatherArchiveTest, ArchivesHoldOneValidShapefileWithValuesInRange) {
  FlightDataServer server(TestOptions(200));
  ASSERT_GT(server.Start(), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/Images/202612131400.anz";
  // Each archive suffix is paired with the range its shape values must fall in.
  for (auto [kind, lo, hi] : {std::tuple{"nex", 20, 74}, std::tuple{"cld", 1, 5}}) {
    SCOPED_TRACE(kind);
    int status = 0;
    auto bytes = Get(base + kind, &status);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(status, 200);
    auto files = Unzip(*bytes);
    ASSERT_EQ(files.size(), 3u);
    for (const char* ext : {".shp", ".shx", ".dbf"}) ASSERT_TRUE(files.count(std::string("202612131400") + ext)) << ext;
    auto shapes = ReadShapefile(files["202612131400.shp"], files["202612131400.shx"], files["202612131400.dbf"]);
    ASSERT_FALSE(shapes.empty());
    for (const Shape& s : shapes) {
      EXPECT_GE(s.value, lo);
      EXPECT_LE(s.value, hi);
      ASSERT_GE(s.points.size(), 4u);
      // Rings are closed: the last point repeats the first.
      EXPECT_EQ(s.points.front(), s.points.back());
      // Outer rings run clockwise: the shoelace sum is negative in x = longitude, y = latitude.
      double area = 0;
      for (std::size_t k = 0; k + 1 < s.points.size(); ++k)
        area += s.points[k].first * s.points[k + 1].second - s.points[k + 1].first * s.points[k].second;
      EXPECT_LT(area, 0);
    }
  }
  int status = 0;
  // An unknown suffix, a month of 13 and an encoded path; a reply must still arrive, carrying 404.
  for (const char* bad : {"202612131400.anzxyz", "202613131400.anznex", "..%2Fetc.anznex"}) {
    ASSERT_TRUE(Get("http://127.0.0.1:" + std::to_string(server.Port()) + "/Images/" + bad, &status));
    EXPECT_EQ(status, 404) << bad;
  }
}

TEST(WeatherArchiveTest, WeatherMovesWithTime) {
  WeatherModel w(3);
  auto a = w.Polygons(WeatherKind::NexRad, ToUtcSeconds(CivilTime{2026, 12, 13, 14, 0, 0}));
  auto b = w.Polygons(WeatherKind::NexRad, ToUtcSeconds(CivilTime{2026, 12, 13, 15, 0, 0}));
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // An hour apart, the first ring's first vertex should have moved in longitude.
  EXPECT_NE(a.front().ring.front().lon, b.front().ring.front().lon);
}

}  // namespace
}  // namespace skyloom::server::testing
