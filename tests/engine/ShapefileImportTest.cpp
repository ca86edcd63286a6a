// Shapefile import: shapes to objects with their titles and IDs, the part limits, the stops of a damaged file
// (header, record type, record bounds) and the attribute table reader with its own checks.
#include "GlobeObjectsTestSupport.h"
#include "ShapefileTestSupport.h"

#include "globe/engine/ReadDBF.h"
#include "globe/engine/ShapefileImport.h"
#include "platform/GeoUnits.h"
#include "platform/Stream.h"

#include <QTemporaryDir>

#include <cmath>
#include <iomanip>
#include <limits>

namespace skyloom::objtest {
namespace {

using shptest::DbfBytes;
using shptest::ShpBuilder;
using shptest::TitleTable;
using shptest::XY;

struct Obj {
  std::string title;
  std::int32_t id;
  int featureId;
  std::vector<TGlobePoint> points;
};

class ShapefileImportTest : public GlobeFixture {
 protected:
  void SetUp() override {
    GlobeFixture::SetUp();
    // The handler stores every (type, text) pair and leaves its bool argument untouched. The tests
    // read type 0 for running object counts, -1 for error reports and 2 for the finish notice.
    globe->OnProgress = [this](TDuded3&, int type, const std::string& text, bool&) {
      progress.emplace_back(type, text);
    };
  }
  // Every file goes into the temporary directory, which QTemporaryDir removes when the fixture is
  // destroyed, so cases in one test that use different names cannot see each other's files.
  std::string Path(const std::string& name) { return tmp.path().toStdString() + "/" + name; }
  // Writes name.shp (and name.dbf when given) and imports it.
  TShapefileImportResult Import(const std::string& shp, const std::string* dbf = nullptr,
                                const std::string& name = "shapes", const std::string& dbfExt = ".dbf") {
    // The attribute file is written only when dbf is given. Its extension is taken from dbfExt so
    // a test can vary the letter case. Messages from the import are collected for later checks.
    shptest::WriteFile(Path(name + ".shp"), shp);
    if (dbf) shptest::WriteFile(Path(name + dbfExt), *dbf);
    return ImportShapefile(Path(name + ".shp"), *globe, [this](const std::string& m) { messages.push_back(m); });
  }
  // Copies each object's title, IDs and points into plain values, in layer order. Assertions then
  // compare data rather than engine objects.
  static std::vector<Obj> Objects(const TGlobeLayer* l) {
    std::vector<Obj> out;
    for (TGlobeObject* o : l->Objects()) {
      Obj obj{o->Title(), o->ID, o->FeatureID, {}};
      for (std::int32_t i = 0; i < o->Count(); ++i) obj.points.push_back(o->Get(i));
      out.push_back(obj);
    }
    return out;
  }
  // Keeps the order in which the reports arrived, so a test can check both the sequence and the
  // count of one report type.
  std::vector<std::string> ProgressOf(int type) const {
    std::vector<std::string> out;
    for (const auto& [t, text] : progress)
      if (t == type) out.push_back(text);
    return out;
  }
  // x is taken as longitude and y as latitude. Both are converted with DegreesToGU and the height
  // is 0, matching how imported points are compared.
  static TGlobePoint P(double x, double y) { return {DegreesToGU(x), DegreesToGU(y), 0}; }

  QTemporaryDir tmp;
  std::vector<std::pair<int, std::string>> progress;
  std::vector<std::string> messages;
};

// The null second shape still uses attribute record 2, so the third shape gets "t3" and ID 3
// rather than "t2". A point gets FeatureID -1. Progress reports "Imported 0 objects" before the
// first record and the final count at the end.
TEST_F(ShapefileImportTest, NullShapeKeepsTheAttributeRecordsAligned) {
  const std::string dbf = TitleTable(3);
  const auto r = Import(ShpBuilder().Point(1.5, 2.25).Null().Point(-3, 4).Bytes(), &dbf);
  ASSERT_NE(r.Layer, nullptr);
  EXPECT_TRUE(r.Complete);
  EXPECT_EQ(r.Layer->Name(), "shapes");
  EXPECT_EQ(r.Layer->MaxFontHeight, 9);
  EXPECT_EQ(r.Layer, globe->GetLayer(globe->LayerCount() - 1));
  const auto objs = Objects(r.Layer);
  ASSERT_EQ(objs.size(), 2u);
  EXPECT_EQ(objs[0].title, "t1");
  EXPECT_EQ(objs[0].id, 1);
  EXPECT_EQ(objs[0].featureId, -1);
  EXPECT_EQ(objs[0].points, std::vector<TGlobePoint>{P(1.5, 2.25)});
  EXPECT_EQ(objs[1].title, "t3");
  EXPECT_EQ(objs[1].id, 3);
  EXPECT_EQ(objs[1].points, std::vector<TGlobePoint>{P(-3, 4)});
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ProgressOf(0), (std::vector<std::string>{"Imported 0 objects", "Imported 2 objects"}));
  EXPECT_EQ(ProgressOf(2), std::vector<std::string>{"SHP Import Finished"});
  EXPECT_TRUE(ProgressOf(-1).empty());
}

// Each part of a type 5 record becomes its own object with FeatureID -3, and each part of a type 3
// record gets -2. Every point of a multipoint becomes its own object with -1. All objects from one
// record share that record's title and ID.
TEST_F(ShapefileImportTest, EachPartBecomesAnObjectWithTheRecordsTitle) {
  const std::string dbf = TitleTable(3);
  const std::vector<XY> pts = {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}, {10, 10}, {11, 10}, {11, 11}};
  const auto r = Import(ShpBuilder()
                            .Parts(5, {0, 3, 6}, pts)
                            .Parts(3, {0, 2}, {{20, 20}, {21, 21}, {22, 22}, {23, 23}})
                            .MultiPoint({{30, 30}, {31, 31}, {32, 32}})
                            .Bytes(),
                        &dbf);
  ASSERT_TRUE(r.Complete);
  const auto objs = Objects(r.Layer);
  ASSERT_EQ(objs.size(), 3u + 2u + 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(objs[i].title, "t1");
    EXPECT_EQ(objs[i].id, 1);
    EXPECT_EQ(objs[i].featureId, -3);
    // Part i holds points 3i to 3i+2, so part 1 is {5,5}, {6,5}, {6,6}.
    EXPECT_EQ(objs[i].points, (std::vector<TGlobePoint>{P(pts[3 * i].x, pts[3 * i].y), P(pts[3 * i + 1].x, pts[3 * i + 1].y),
                                                        P(pts[3 * i + 2].x, pts[3 * i + 2].y)}));
  }
  EXPECT_EQ(objs[3].featureId, -2);
  EXPECT_EQ(objs[3].points, (std::vector<TGlobePoint>{P(20, 20), P(21, 21)}));
  EXPECT_EQ(objs[4].points, (std::vector<TGlobePoint>{P(22, 22), P(23, 23)}));
  EXPECT_EQ(objs[4].title, "t2");
  for (int i = 5; i < 8; ++i) {
    EXPECT_EQ(objs[i].title, "t3");
    EXPECT_EQ(objs[i].id, 3);
    EXPECT_EQ(objs[i].featureId, -1);
    EXPECT_EQ(objs[i].points.size(), 1u);
  }
  EXPECT_EQ(objs[7].points[0], P(32, 32));
}

// A single record has 1,030 parts, but only 1,023 objects are made from it. Parts 1022 to 1029 all
// go into object 1022: that is 8 parts times 2 points, giving 16 points that run from the first
// point of part 1022 to the last point of part 1029.
TEST_F(ShapefileImportTest, PartsBeyondTheLimitMergeIntoTheLastKeptOne) {
  // 1,030 parts of two points each.
  std::vector<std::int32_t> starts;
  std::vector<XY> pts;
  for (int k = 0; k < 1030; ++k) {
    starts.push_back(2 * k);
    pts.push_back({k * 0.01, 1});
    pts.push_back({k * 0.01, 2});
  }
  const auto r = Import(ShpBuilder().Parts(5, starts, pts).Point(7, 7).Bytes());
  ASSERT_TRUE(r.Complete);
  const auto objs = Objects(r.Layer);
  // 1,023 objects come from the part record, plus one for the point record after it.
  ASSERT_EQ(objs.size(), 1023u + 1u);
  EXPECT_EQ(objs[0].points.size(), 2u);
  EXPECT_EQ(objs[1021].points.size(), 2u);
  EXPECT_EQ(objs[1022].points.size(), 2u * (1030 - 1022));
  EXPECT_EQ(objs[1022].points.front(), P(1022 * 0.01, 1));
  EXPECT_EQ(objs[1022].points.back(), P(1029 * 0.01, 2));
  EXPECT_EQ(objs[1023].points, std::vector<TGlobePoint>{P(7, 7)});
  // Progress every hundred objects, counted before each record.
  EXPECT_EQ(ProgressOf(0), (std::vector<std::string>{"Imported 0 objects", "Imported 1024 objects"}));
}

// Each case gives the part starts over five points, with the object sizes expected. For "empty
// part in the middle", {0,2,2,4} makes the parts [0,2), [2,2), [2,4) and [4,5). The empty one is
// dropped, leaving 2, 2 and 1.
TEST_F(ShapefileImportTest, EmptyPartsAndPartStartsOutOfOrderMakeNoEmptyObjects) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> starts;
    std::vector<std::size_t> sizes;
  } cases[] = {
      {"empty part in the middle", {0, 2, 2, 4}, {2, 2, 1}},
      {"empty first part", {0, 0, 3}, {3, 2}},
      {"start beyond the points", {0, 3, 99}, {3, 2}},
      {"starts going back", {0, 4, 1}, {4, 1}},
      {"no points at all", {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<XY> pts;
    // Only the "no points at all" case has a single start and expects no sizes. It gets a part
    // record with zero points, which still imports completely and yields no objects.
    if (c.sizes.size() || c.starts.size() > 1)
      for (int i = 0; i < 5; ++i) pts.push_back({double(i), double(i)});
    // Each case uses its description as the file name, so every import writes fresh files and adds
    // its own layer.
    const auto r = Import(ShpBuilder().Parts(3, c.starts, pts).Bytes(), nullptr, c.what);
    ASSERT_TRUE(r.Complete);
    std::vector<std::size_t> sizes;
    for (const Obj& o : Objects(r.Layer)) sizes.push_back(o.points.size());
    EXPECT_EQ(sizes, c.sizes);
  }
}

TEST_F(ShapefileImportTest, LongitudesWrapIntoOneTurn) {
  // Each multipoint point becomes its own object, so every object's first point gives one wrapped
  // longitude.
  const auto r = Import(ShpBuilder().MultiPoint({{200, 0}, {-200, 0}, {540, 1}, {-540, 1}, {180, 2}, {-180, 2}}).Bytes());
  ASSERT_TRUE(r.Complete);
  std::vector<std::int32_t> lons;
  for (const Obj& o : Objects(r.Layer)) lons.push_back(o.points[0].Long);
  // The wrap lands in [-180, 180). For example, 200 becomes -160 and -200 becomes 160. The values
  // 540, -540, 180 and -180 all become -180 in globe units.
  EXPECT_EQ(lons, (std::vector<std::int32_t>{DegreesToGU(-160), DegreesToGU(160), -GU_180, -GU_180, -GU_180, -GU_180}));
}

// Without an attribute file, one message names the missing file and the import still completes.
// Every object, including both parts of the line record, gets an empty title and ID 0.
TEST_F(ShapefileImportTest, WithoutAttributeFileTitlesAreEmptyAfterTheMessage) {
  const auto r = Import(ShpBuilder().Point(1, 1).Parts(5, {0, 2}, {{0, 0}, {1, 1}, {2, 2}}).Bytes());
  ASSERT_TRUE(r.Complete);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Path("shapes") + ".DBF file not found.");
  for (const Obj& o : Objects(r.Layer)) {
    EXPECT_EQ(o.title, "");
    EXPECT_EQ(o.id, 0);
  }
  EXPECT_EQ(r.Layer->ObjectCount(), 3);
}

// "Mixed.dBf" is found for "Mixed.shp". The title " one " is read with its spaces trimmed. The
// deleted middle record is skipped, so the second shape takes the third record.
TEST_F(ShapefileImportTest, AttributeFileIsFoundInAnyLetterCaseAndDeletedRecordsAreSkipped) {
  const std::string dbf = DbfBytes({{"NAME", 6}, {"V", 3}}, {{" one ", "1"}, {"*DEL*gone", "2"}, {"three", "3"}});
  const auto r = Import(ShpBuilder().Point(1, 1).Point(2, 2).Bytes(), &dbf, "Mixed", ".dBf");
  ASSERT_TRUE(r.Complete);
  EXPECT_TRUE(messages.empty());
  const auto objs = Objects(r.Layer);
  ASSERT_EQ(objs.size(), 2u);
  EXPECT_EQ(objs[0].title, "one");
  EXPECT_EQ(objs[1].title, "three");
  EXPECT_EQ(objs[1].id, 2);  // the counter counts live records read
}

// With only one attribute record, the second shape gets an empty title and keeps ID 1. The counter
// does not move past the end of the table.
TEST_F(ShapefileImportTest, MoreShapesThanAttributeRecordsGiveEmptyTitles) {
  const std::string dbf = TitleTable(1);
  const auto r = Import(ShpBuilder().Point(1, 1).Point(2, 2).Bytes(), &dbf);
  const auto objs = Objects(r.Layer);
  ASSERT_EQ(objs.size(), 2u);
  EXPECT_EQ(objs[1].title, "");
  EXPECT_EQ(objs[1].id, 1);
}

// Each damage is caught while reading the 100-byte header. No layer is added, the error is
// reported as progress type -1, and the finish notice still follows.
TEST_F(ShapefileImportTest, DamagedHeadersStopBeforeALayerIsMade) {
  const std::string good = ShpBuilder().Point(1, 1).Bytes();
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"file code", ShpBuilder().Point(1, 1).Bytes(9993), "Invalid SHP file"},
      {"version", ShpBuilder().Point(1, 1).Bytes(9994, 999), "Invalid SHP file version"},
      {"shorter than the header", good.substr(0, 99), "Invalid SHP file"},
      {"empty", "", "Invalid SHP file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    progress.clear();
    const int layers = globe->LayerCount();
    const auto r = Import(c.bytes, nullptr, c.what);
    EXPECT_EQ(r.Layer, nullptr);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(globe->LayerCount(), layers);
    EXPECT_EQ(ProgressOf(-1), std::vector<std::string>{c.message});
    EXPECT_EQ(ProgressOf(2), std::vector<std::string>{"SHP Import Finished"});
  }
}

TEST_F(ShapefileImportTest, BadRecordsEndTheImportKeepingTheShapesBefore) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Builds type 5 content up to and including the part and point counts, leaving out the part
  // starts and points. Cases then append just enough bytes, or too few, for what the counts
  // announce.
  auto polyHead = [](std::int32_t parts, std::int32_t points) {
    std::string c = ShpBuilder::Type(5) + ShpBuilder::Box();
    shptest::PutLe32(c, parts);
    shptest::PutLe32(c, points);
    return c;
  };
  struct Case {
    const char* what;
    ShpBuilder second;
    const char* message;
  } cases[] = {
      {"PointZ", ShpBuilder().Point(2, 2, 11), "Invalid record type 11 in SHP file"},
      {"negative type", ShpBuilder().Raw(ShpBuilder::Type(-7) + std::string(16, '\0')), "Invalid record type -7 in SHP file"},
      {"content beyond the file", ShpBuilder().Raw(ShpBuilder::Type(1) + std::string(16, '\0'), 400),
       "Invalid record 2 in SHP file"},
      {"content length past any file", ShpBuilder().Raw(ShpBuilder::Type(1) + std::string(16, '\0'), 0x7FFFFFFF),
       "Invalid record 2 in SHP file"},
      {"negative content length", ShpBuilder().Raw(ShpBuilder::Type(1) + std::string(16, '\0'), -2),
       "Invalid record 2 in SHP file"},
      {"content too short for its type", ShpBuilder().Raw(ShpBuilder::Type(1) + std::string(8, '\0')),
       "Invalid record 2 in SHP file"},
      {"no room for the type", ShpBuilder().Raw("", 1), "Invalid record 2 in SHP file"},
      {"no parts", ShpBuilder().Parts(5, {}, {{1, 1}}), "Invalid record 2 in SHP file"},
      {"negative point count", ShpBuilder().Raw(polyHead(1, -1) + std::string(4, '\0')), "Invalid record 2 in SHP file"},
      {"points past the content", ShpBuilder().Raw(polyHead(1, 3) + std::string(4 + 32, '\0')),
       "Invalid record 2 in SHP file"},
      {"parts past the content", ShpBuilder().Raw(polyHead(1000000, 0)), "Invalid record 2 in SHP file"},
      {"multipoint count past the content", ShpBuilder().Raw(ShpBuilder::Type(8) + ShpBuilder::Box() + "\x05\0\0\0"),
       "Invalid record 2 in SHP file"},
      {"NaN", ShpBuilder().Point(nan, 1), "Invalid record 2 in SHP file"},
      {"infinite", ShpBuilder().Parts(3, {0}, {{1, 1}, {2, inf}}), "Invalid record 2 in SHP file"},
      {"latitude past the pole", ShpBuilder().MultiPoint({{0, 0}, {0, -90.5}}), "Invalid record 2 in SHP file"},
      {"longitude beyond one and a half turns", ShpBuilder().Point(540.001, 0), "Invalid record 2 in SHP file"},
  };
  // The good first record is kept and the import stops at the second one, so the layer holds
  // exactly one object and Complete is false.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    progress.clear();
    // The second record is the bad one; a good one after it is never reached.
    std::string bytes = ShpBuilder().Point(1, 1).Bytes();
    // Dropping the first 100 bytes removes the builder's file header and leaves only the record.
    std::string second = c.second.Bytes().substr(100);
    std::string third = ShpBuilder().Point(3, 3).Bytes().substr(100);
    // Byte 3 is the low byte of the big-endian record number in the record header. This numbers
    // the bad record 2, like its position in the file.
    second[3] = 2;
    bytes += second + third;
    // The file length is written big-endian into header bytes 24 to 27, counted in 16-bit words.
    // Without this, the header would announce only the first record's length, and reading would
    // stop before the bad record, as the test after this one shows.
    const std::int32_t words = static_cast<std::int32_t>(bytes.size() / 2);
    for (int i = 0; i < 4; ++i) bytes[24 + i] = static_cast<char>((words >> (8 * (3 - i))) & 0xFF);
    const auto r = Import(bytes, nullptr, c.what);
    ASSERT_NE(r.Layer, nullptr);
    EXPECT_FALSE(r.Complete);
    const auto objs = Objects(r.Layer);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(objs[0].points, std::vector<TGlobePoint>{P(1, 1)});
    EXPECT_EQ(ProgressOf(-1), std::vector<std::string>{c.message});
    EXPECT_EQ(ProgressOf(2), std::vector<std::string>{"SHP Import Finished"});
  }
}

TEST_F(ShapefileImportTest, AnnouncedLengthBoundsTheRecordsRead) {
  // The header announces one point record; the second one is trailing data.
  const auto r = Import(ShpBuilder().Point(1, 1).Point(2, 2).Bytes(9994, 1000, (100 + 28) / 2));
  ASSERT_TRUE(r.Complete);
  EXPECT_EQ(r.Layer->ObjectCount(), 1);
}

// The defaults tested are a brush colour of 0x008000 and Arial at size 10. The layer is saved and
// then loaded into a separate globe. Its objects keep their FeatureIDs, titles and IDs, and the
// presenter is looked up by FeatureID in that globe's global layer.
TEST_F(ShapefileImportTest, ImportSetsTheDefaultsAndTheSavedLayerKeepsTheGlobalPresenters) {
  const std::string dbf = TitleTable(2);
  const auto r = Import(ShpBuilder().Point(1, 1).Parts(3, {0}, {{1, 1}, {2, 2}}).Bytes(), &dbf);
  EXPECT_EQ(globe->DefaultBrush.Color, static_cast<TColor>(0x008000));
  EXPECT_EQ(globe->DefaultFont.Name, "Arial");
  EXPECT_EQ(globe->DefaultFont.Size, 10);
  TDuded3 other;
  TGlobeLayer* copy = other.AddLayer();
  copy->LoadFromBytes(r.Layer->SaveToBytes());
  ASSERT_EQ(copy->ObjectCount(), 2);
  EXPECT_EQ(copy->GetObject(0)->FeatureID, -1);
  EXPECT_EQ(copy->GetObject(1)->FeatureID, -2);
  EXPECT_EQ(copy->GetObject(1)->Title(), "t2");
  EXPECT_EQ(copy->GetObject(1)->ID, 2);
  EXPECT_EQ(copy->GetObject(1)->Presenter(), other.GlobalLayer()->FindPresenter(-2));
}

TEST_F(ShapefileImportTest, DamagedAttributeTableEndsTheImportWithItsException) {
  std::string dbf = TitleTable(1);
  // Version byte 4 is rejected by the attribute reader, as in DbfTest. The exception leaves
  // ImportShapefile, yet the finish notice is still sent.
  dbf[0] = 4;
  EXPECT_THROW(Import(ShpBuilder().Point(1, 1).Bytes(), &dbf), EDBFException);
  EXPECT_EQ(ProgressOf(2), std::vector<std::string>{"SHP Import Finished"});
}

TEST_F(ShapefileImportTest, MissingShapefileRaises) {
  // A missing shape file throws, unlike a damaged one, which is reported through progress.
  EXPECT_THROW(ImportShapefile(Path("none.shp"), *globe), EGlobeException);
}

TEST(ShapefileDegrees, SameUnitsAsTheEnginesDegreeRule) {
  // Values that sit on the rounding and truncation edges, then random ones over the whole accepted range.
  std::vector<double> values = {0.0, -0.0, 1e-12, -1e-12, 0.5, -0.5, 179.99999999, -180.0, 89.999999999, -90.0,
                                397.9, -397.9, 45.0 + 1.0 / 3600 / 3000, 45.0 + 1.0 / 3600 / 1500 * 0.5,
                                -45.0 - 1.0 / 3600 / 1500 * 0.5, 12.345678901234, 540.0, -540.0, 1e9};
  // A fixed seed for the xorshift steps below makes the same 400,000 values come up on every run.
  std::uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    // The top 53 bits divided by 2^53 give a value in [0, 1). After shifting and scaling, the
    // values range over [-400, 400) degrees.
    values.push_back((static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * 800.0);
    // Exact multiples of half a globe unit, where the rounding decides.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(state % 1000000000) - 500000000) / 3000.0 / 3600.0);
  }
  // Seventeen significant digits print the failing double precisely enough to reproduce it.
  for (double v : values) ASSERT_EQ(ShapefileDegreesToGU(v), DecimalDegreesToGU(v)) << std::setprecision(17) << v;
}

// ---- the attribute table reader ----

std::string Header(std::uint8_t version, std::uint16_t headerLength, std::uint16_t recordLength) {
  // 32 bytes with the version at byte 0, and the header and record lengths little-endian at bytes
  // 8 to 11. The record count bytes stay zero.
  std::string s(32, '\0');
  s[0] = static_cast<char>(version);
  s[8] = static_cast<char>(headerLength & 0xFF);
  s[9] = static_cast<char>(headerLength >> 8);
  s[10] = static_cast<char>(recordLength & 0xFF);
  s[11] = static_cast<char>(recordLength >> 8);
  return s;
}
std::string Descriptor(const std::string& name, std::uint8_t length) {
  // The name sits at the start of the 32-byte descriptor and the field length at byte 16.
  std::string d(32, '\0');
  d.replace(0, name.size(), name);
  d[16] = static_cast<char>(length);
  return d;
}

// Each case must raise EDBFException with exactly the message shown. For "field ends past the
// record", one flag byte plus 5 plus 5 is 11, which exceeds the record length of 10 and stops at
// field 1. For "descriptor cut by the header", 48 leaves 16 header bytes for a 32-byte descriptor.
TEST(DbfTest, DamagedHeadersRaise) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"version 4", Header(4, 33, 1) + "\x0D", "Unsupported DBase III version in Stream"},
      {"empty stream", "", "Unsupported DBase III version in Stream"},
      {"header cut short", Header(3, 33, 1).substr(0, 20), "DBase header truncated in Stream"},
      {"header length below 33", Header(3, 32, 1) + "\x0D", "Invalid DBase header length 32 in Stream"},
      {"header length beyond the file", Header(3, 97, 11) + Descriptor("A", 10), "Invalid DBase header length 97 in Stream"},
      {"record length 0", Header(3, 33, 0) + "\x0D", "Invalid DBase record length 0 in Stream"},
      {"field ends past the record", Header(3, 97, 10) + Descriptor("A", 5) + Descriptor("B", 5) + "\x0D",
       "DBase field 1 ends past the record in Stream"},
      {"descriptor cut by the header", Header(3, 48, 11) + Descriptor("A", 10).substr(0, 16),
       "DBase field descriptor past the header in Stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStream stream(c.bytes);
    try {
      TDBF dbf(stream);
      ADD_FAILURE() << "no exception";
    } catch (const EDBFException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(DbfTest, FieldsRecordsAndNames) {
  // The table has version 0x83, a twelve-character first field name, and a deleted middle record.
  MemoryStream stream(DbfBytes({{"ELEVENCHARSX", 4}, {"B", 2}}, {{" ab ", "1"}, {"*DEL*x", "2"}, {"", "3"}}, 0x83));
  TDBF dbf(stream);
  EXPECT_EQ(dbf.Version(), 0x83);
  EXPECT_EQ(dbf.RecordCount(), 3u);
  // 7 is one flag byte plus fields of 4 and 2 bytes, which is why the fields start at 1 and 5.
  EXPECT_EQ(dbf.RecordLength(), 7);
  ASSERT_EQ(dbf.FieldCount(), 2);
  // Field names keep at most eleven characters, so the twelfth is dropped.
  EXPECT_EQ(dbf.FieldName(0), "ELEVENCHARS");
  EXPECT_EQ(dbf.FieldName(1), "B");
  EXPECT_EQ(dbf.Field(0).Start, 1);
  EXPECT_EQ(dbf.Field(1).Start, 5);
  ASSERT_TRUE(dbf.NextRecord());
  EXPECT_EQ(dbf.FieldValue(0), "ab");
  // After NextRecord, RecordNumber minus one is the 1-based position of the record just read,
  // counting deleted ones. That gives 1 here and 3 after the deleted record 2 is skipped.
  EXPECT_EQ(dbf.RecordNumber() - 1, 1);
  ASSERT_TRUE(dbf.NextRecord());
  EXPECT_EQ(dbf.FieldValue(0), "");
  EXPECT_EQ(dbf.FieldValue(1), "3");
  EXPECT_EQ(dbf.RecordNumber() - 1, 3);
  EXPECT_FALSE(dbf.NextRecord());
  // Asking for a field index past FieldCount throws rather than returning a value.
  EXPECT_THROW(dbf.FieldValue(2), EDBFException);
}

TEST(DbfTest, TableWithoutFieldsReadsRecordsWithoutValues) {
  // The header leaves the record count zero, yet two records are read from the three bytes after
  // the terminator. The third byte, '*', marks a deleted record, so the third call returns false.
  MemoryStream stream(Header(3, 33, 1) + "\x0D" + "  *");
  TDBF dbf(stream);
  EXPECT_EQ(dbf.FieldCount(), 0);
  EXPECT_TRUE(dbf.NextRecord());
  EXPECT_TRUE(dbf.NextRecord());
  EXPECT_FALSE(dbf.NextRecord());
}

}  // namespace
}  // namespace skyloom::objtest
