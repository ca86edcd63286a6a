// Position look-ups on the generated layers, as local time and the status line make them. Runs when the data
// folder holds the generated files (scripts/make-geodata, run by `make demo`), else it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"

using namespace skyloom;

namespace {

std::string DataDir() {
  if (const char* env = std::getenv("SKYLOOM_GEODATA_DIR")) return env;
  return std::string(SKYLOOM_SOURCE_DIR) + "/home/data";
}

class RealDataLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"L002.dat", "L010.dat", "L020.dat", "L022.dat"})
      if (!std::filesystem::exists(DataDir() + "/" + f)) GTEST_SKIP() << "no generated " << f << " in " << DataDir();
  }
  TGlobeLayer* Load(const char* file) {
    TGlobeLayer* layer = globe.AddLayer();
    layer->SetFilename(DataDir() + "/" + file);
    return layer;
  }
  static std::string TitleAt(TGlobeLayer* layer, double lon, double lat) {
    const TGlobeObject* o = layer->ObjectAtLL(static_cast<std::int32_t>(lon * GU_DEGREE), static_cast<std::int32_t>(lat * GU_DEGREE));
    return o ? o->Title() : std::string("<none>");
  }
  TDuded3 globe;
};

}  // namespace

TEST_F(RealDataLookupTest, StateCountryAndZoneAtPoints) {
  TGlobeLayer* states = Load("L002.dat");
  TGlobeLayer* countries = Load("L022.dat");
  TGlobeLayer* zones = Load("L020.dat");
  struct Case {
    double lon, lat;
    const char* state;
    const char* country;
    const char* zone;
  };
  const Case cases[] = {
      {-105.5, 39.0, "Colorado", "USA", "7"},       // Rocky Mountains
      {-111.7, 34.3, "Arizona", "USA", "7"},        // no daylight saving there: the state title decides it
      {-106.0, 52.0, "Saskatchewan", "Canada", "6"},
      {145.0, -22.0, "Queensland", "Australia", "-10"},
      {2.35, 48.85, "Paris", "France", "-1"},
      {-75.5, 42.5, "New York", "USA", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state));
    EXPECT_EQ(TitleAt(states, c.lon, c.lat), c.state);
    EXPECT_EQ(TitleAt(countries, c.lon, c.lat), c.country);
    EXPECT_EQ(TitleAt(zones, c.lon, c.lat), c.zone);
  }
  // India keeps UTC+5:30: the title is the offset truncated toward zero.
  EXPECT_EQ(TitleAt(zones, 78.0, 22.0), "-5");
  // Open ocean has no country (the place name falls back to the ocean names).
  EXPECT_EQ(TitleAt(countries, -40.0, 30.0), "<none>");
}

TEST_F(RealDataLookupTest, AirportLayerHoldsHeathrowAndKennedyWithTheirNames) {
  TGlobeLayer* airports = Load("L010.dat");
  bool egll = false, kjfk = false;
  for (const auto* o : airports->Objects()) {
    const std::string& t = o->Title();
    if (t.rfind("EGLL\n", 0) == 0) egll = t == "EGLL\nLondon Heathrow";
    if (t.rfind("KJFK\n", 0) == 0) kjfk = t == "KJFK\nJohn F Kennedy Intl";
  }
  EXPECT_TRUE(egll);
  EXPECT_TRUE(kjfk);
  // And the look-up by position finds Heathrow at its own point.
  const TGlobeObject* at = airports->ObjectAtLL(static_cast<std::int32_t>(-0.4614 * GU_DEGREE), static_cast<std::int32_t>(51.4775 * GU_DEGREE));
  ASSERT_NE(at, nullptr);
}
