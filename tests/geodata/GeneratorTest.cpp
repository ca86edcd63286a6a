// The generator's readers and layer builders on small fixtures: what they write must read back through the
// engine's own layer reader with the titles and presenters the map window and the place search expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "AviationLayers.h"
#include "LayerKit.h"
#include "MapFiles.h"
#include "NavData.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"

using namespace skyloom;
using namespace skyloom::geodata;

namespace {

// Rows of type 1 open an airport, and each type-100 row is one runway with both of its ends. XH01
// has no runway rows, so the parser is expected to return only KJFK and EGLL.
constexpr const char* APT_FIXTURE =
    "I\n1000 Version - test\n\n"
    "1     13 1 0 KJFK John F Kennedy Intl\n"
    "100   60.96   1   0 0.25 1 2 1 04L  40.62202500 -073.78558300    0.00  126.80 3 10 0 1 22R  40.64532200 -073.77022100  132.89    0.00 3 10 0 1\n"
    "100   45.72   1   0 0.25 0 2 1 04R  40.62520100 -073.76444200    0.00    0.00 3  0 0 1 22L  40.64183500 -073.75421000    0.00    0.00 3  0 0 1\n"
    "1     83 1 0 EGLL London Heathrow\n"
    "100   50.00   2   0 0.00 1 3 0 09L  51.47750000 -000.48500000    0.00    0.00 3  0 0 1 27R  51.47767500 -000.43330000    0.00    0.00 3  0 0 1\n"
    "17    10 0 0 XH01 A heliport without pads\n"
    "99\n";

// The same name on every run, so a rerun overwrites the file left by a failed one.
std::string TempFile(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("skyloom-geodata-") + name)).string();
}

}  // namespace

TEST(NavDataTest, AirportsTakeTheirPositionFromTheRunwaysAndSkipThoseWithout) {
  const auto airports = ParseAirports(APT_FIXTURE);
  ASSERT_EQ(airports.size(), 2u);
  EXPECT_EQ(airports[0].ident, "KJFK");
  EXPECT_EQ(airports[0].name, "John F Kennedy Intl");
  ASSERT_EQ(airports[0].runways.size(), 2u);
  EXPECT_EQ(airports[0].runways[0].name, "04L/22R");
  // A tolerance of 0.01 admits the mean of KJFK's four runway ends,
  // (40.6220+40.6453+40.6252+40.6418)/4 = 40.6335 and likewise -73.7686 for longitude.
  EXPECT_NEAR(airports[0].position.lat, 40.634, 0.01);
  EXPECT_NEAR(airports[0].position.lon, -73.768, 0.01);
  // Between its ends 04L/22R spans 0.0233 deg of latitude and 0.0154 deg of longitude (times cos
  // 40.6 gives 0.0117). That makes about 0.0261 deg, or 1.56 nm, or about 9500 ft.
  EXPECT_NEAR(airports[0].longestFeet, 9500, 200);  // 04L/22R, measured between its ends
  EXPECT_EQ(airports[1].ident, "EGLL");
}

TEST(NavDataTest, NavaidsFixesAndAirwaysReadTheirColumns) {
  const char* nav =
      "I\n810 Version\n\n"
      "2  38.08777778 -077.32491667      0   396  50    0.0 APH  A P HILL NDB\n"
      "3  40.63200000 -073.77100000     10 11540 130   -13.0 JFK  KENNEDY VOR-DME\n"
      "12 40.63200000 -073.77100000     10 11540 130     0.0 JFK  KENNEDY VOR-DME DME\n"
      "99\n";
  // The second argument picks the row type: 2 for NDBs and 3 for VORs. The type-12 DME row shares
  // JFK's ident but must not be counted among the VORs.
  const auto ndbs = ParseNavaids(nav, 2), vors = ParseNavaids(nav, 3);
  ASSERT_EQ(ndbs.size(), 1u);
  EXPECT_EQ(ndbs[0].ident, "APH");
  EXPECT_EQ(ndbs[0].name, "A P HILL NDB");
  ASSERT_EQ(vors.size(), 1u);
  EXPECT_EQ(vors[0].name, "KENNEDY VOR-DME");
  // The unparsable " bad line" is expected to be skipped, not to end the read.
  const auto fixes = ParseFixes("I\n600 Version\n\n 51.500000  -000.120000 LAM\n bad line\n99\n");
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].ident, "LAM");
  // An airway row gives its two ends, each as ident, lat and lon, with the name in the last
  // column. "to" is the second end.
  const auto airways = ParseAirways("00MKK  22.528056 -156.170961 BITTA  23.528031 -155.478836 1 012 460 R464\n");
  ASSERT_EQ(airways.size(), 1u);
  EXPECT_EQ(airways[0].name, "R464");
  EXPECT_DOUBLE_EQ(airways[0].to.lat, 23.528031);
}

TEST(GeneratorLayerTest, AirportLayerReadsBackWithIdentLineFeedNameAndTheLabelCycle) {
  const auto airports = ParseAirports(APT_FIXTURE);
  const std::string file = TempFile("L010.dat");
  BuildAirports(airports, file);
  TDuded3 globe;
  TGlobeLayer* layer = globe.AddLayer();
  layer->SetFilename(file);
  // Two airports and no heliport: what BuildAirports wrote is read back through SetFilename, the
  // engine's own loader.
  ASSERT_EQ(layer->ObjectCount(), 2);
  std::set<std::string> titles;
  for (const auto* o : layer->Objects()) titles.insert(o->Title());
  EXPECT_TRUE(titles.count("KJFK\nJohn F Kennedy Intl"));
  EXPECT_TRUE(titles.count("EGLL\nLondon Heathrow"));

  // The item title pass: taNone gives presenter 1, then the alignment of the current presenter names the next.
  ASSERT_EQ(layer->PresenterCount(), 8);
  // Maps an alignment to the index of the presenter that follows it in the label cycle. Any other
  // alignment gives -1, which stops the walk at the ASSERT_GE below.
  const auto next = [](TTitleAlignment a) {
    switch (a) {
      case TTitleAlignment::taLeft: return 6;
      case TTitleAlignment::taRight: return 4;
      case TTitleAlignment::taTopLeft: return 7;
      case TTitleAlignment::taTop: return 2;
      case TTitleAlignment::taTopRight: return 0;
      case TTitleAlignment::taBottomLeft: return 5;
      case TTitleAlignment::taBottom: return 1;
      case TTitleAlignment::taBottomRight: return 3;
      default: return -1;
    }
  };
  EXPECT_EQ(layer->GetPresenter(0)->TitleAlignment(), TTitleAlignment::taNone);
  std::set<int> visited;
  // The walk starts at presenter 1 and must end on the taNone presenter 0. The visited set turns a
  // loop into a failure instead of an endless walk. Seven distinct stops mean presenters 1 to 7
  // form one chain.
  int at = 1;
  while (layer->GetPresenter(at)->TitleAlignment() != TTitleAlignment::taNone) {
    ASSERT_TRUE(visited.insert(at).second) << "presenter " << at << " is visited twice";
    at = next(layer->GetPresenter(at)->TitleAlignment());
    ASSERT_GE(at, 0);
  }
  EXPECT_EQ(at, 0);
  EXPECT_EQ(visited.size(), 7u);
  // Every object starts on presenter 1, the cycle's entry point.
  for (const auto* o : layer->Objects()) EXPECT_EQ(o->Presenter(), layer->GetPresenter(1));
  auto* p = dynamic_cast<TPointPresenter*>(layer->GetPresenter(1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PointType, TPointPresenterType::ppapt);
  std::filesystem::remove(file);
}

TEST(GeneratorLayerTest, RunwayTitlesStartWithTheFourCharacterAirportCode) {
  const std::string file = TempFile("L004.dat");
  BuildRunways(ParseAirports(APT_FIXTURE), file);
  TDuded3 globe;
  TGlobeLayer* layer = globe.AddLayer();
  layer->SetFilename(file);
  // KJFK has two runways and EGLL has one. Each object holds the runway's two ends as its points.
  ASSERT_EQ(layer->ObjectCount(), 3);
  EXPECT_EQ(layer->GetObject(0)->Title(), "KJFK 04L/22R");
  EXPECT_EQ(layer->GetObject(0)->Count(), 2);
  std::filesystem::remove(file);
}

TEST(GeneratorLayerTest, ShapesDropPointsThatFallTogetherInWholeMinutes) {
  TDuded3 globe;
  TGlobeLayer* layer = globe.AddLayer();
  auto* pres = AddPolygonPresenter(*layer, "P", clBlack, clBlack, true);
  // The second point rounds onto the first; the closing point repeats the first.
  EXPECT_TRUE(AddShape(*layer, pres, {{0, 0}, {0.001, 0.001}, {1, 0}, {1, 1}, {0, 0}}, "sq", 1, true, 3));
  ASSERT_EQ(layer->ObjectCount(), 1);
  // (0.001, 0.001) is 0.06 minutes from (0, 0), so it rounds onto it. With the repeated closing
  // point also dropped, the five points leave three.
  EXPECT_EQ(layer->GetObject(0)->Count(), 3);
  // With both repeats gone only two points remain, so AddShape is expected to refuse the shape and
  // add no object.
  EXPECT_FALSE(AddShape(*layer, pres, {{0, 0}, {0.001, 0}, {0, 0}}, "speck", 2, true, 3));
  EXPECT_EQ(layer->ObjectCount(), 1);
}

TEST(MapFilesTest, SetUpTextHasItsNineteenFixedLinesThenTheLayers) {
  const QuickMap usa{"USA.ml3", 2, -97, 39, 70, {1, 4, 22}};
  const std::string text = MapSetupText(usa);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // Splits on CRLF and keeps the piece after the last separator, so a trailing CRLF would show up
  // as an empty extra entry.
  while (true) {
    const std::size_t crlf = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, crlf == std::string::npos ? std::string::npos : crlf - pos));
    if (crlf == std::string::npos) break;
    pos = crlf + 2;
  }
  // Nineteen fixed lines plus the three layer numbers {1, 4, 22} give 22 entries, so the text must
  // not end with a CRLF.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[1], "2");
  EXPECT_EQ(lines[8].find('.'), std::string::npos) << "reals carry '?' as their decimal mark";
  EXPECT_EQ(lines[8], "378000000");
  // Coordinates are written as whole degrees scaled by GU_DEGREE.
  EXPECT_EQ(lines[9], std::to_string(-97LL * GU_DEGREE));
  EXPECT_EQ(lines[10], std::to_string(39LL * GU_DEGREE));
  EXPECT_EQ(lines[19], "1");
  EXPECT_EQ(lines[21], "22");
  EXPECT_NE(lines[2].find('?'), std::string::npos);
}

TEST(GeneratorLayerTest, RingsAcrossTheDateLineAreCutThereAndPolarRingsKept) {
  // A box from 170 E to 170 W (crossing twice) becomes one box on each side, meeting the meridian.
  const Ring across = {{170, 10}, {-170, 10}, {-170, 20}, {170, 20}, {170, 10}};
  // The box crosses the meridian twice, once on its bottom edge and once on its top edge.
  const auto parts = SplitAtDateLine(across);
  ASSERT_EQ(parts.size(), 2u);
  for (const auto& part : parts) {
    double lo = 1e9, hi = -1e9;
    for (const auto& p : part) lo = std::min(lo, p.lon), hi = std::max(hi, p.lon);
    // The eastern piece stops one minute short of 180 (179 deg 59 min), while the western piece
    // starts exactly at -180.
    EXPECT_TRUE((lo == 170 && hi == 180 - 1.0 / 60) || (lo == -180 && hi == -170)) << lo << " .. " << hi;
  }
  // Running round the south pole crosses once: left whole for the engine's pole rule.
  const Ring polar = {{-170, -70}, {0, -75}, {170, -70}, {-170, -70}};
  // The ring crosses the date line once only, which is what marks it as going round a pole.
  EXPECT_TRUE(RunsRoundAPole(polar));
  EXPECT_EQ(SplitAtDateLine(polar), std::vector<Ring>{polar});
  const Ring plain = {{0, 0}, {1, 0}, {1, 1}};
  // A ring that never nears the date line comes back unchanged as a single part.
  EXPECT_EQ(SplitAtDateLine(plain), std::vector<Ring>{plain});
}
