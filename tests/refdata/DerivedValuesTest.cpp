// Logo and silhouette indexes and airport distances of flight records, and the image lists behind them.
#include <gtest/gtest.h>

#include <filesystem>

#include "RefDataFixture.h"
#include "refdata/DerivedFlightValues.h"
#include "refdata/GreatCircle.h"
#include "refdata/ReferenceData.h"

namespace skyloom {
namespace {

using testing::DataFolder;
using testing::WriteBmp;
using testing::WriteText;

class DerivedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& d = folder.Dir();
    WriteBmp(d + "logos/DLH.bmp", 100, 30, 0xFF0000);  // resized to 85 x 20
    WriteBmp(d + "logos/AAL.bmp", 85, 20, 0x00FF00);
    WriteText(d + "logos/broken.bmp", "BM not really a bitmap");
    WriteText(d + "logos/notes.txt", "ignored");
    WriteBmp(d + "logos/BAW.BMP", 85, 20, 0x0000FF);  // only names with ".bmp" in lower case count
    WriteBmp(d + "silhouettes/B738.bmp", 60, 25, 0x123456);
    WriteBmp(d + "flags/de.bmp", 16, 11, 0xFFFFFF);
    ref = std::make_unique<ReferenceData>(d);
    ref->DataModuleCreate();
  }
  DataFolder folder;
  std::unique_ptr<ReferenceData> ref;
};

TEST_F(DerivedValuesTest, ImageListsSkipBadFilesAndResize) {
  const ImageList& logos = ref->ImageListAirlineLogos();
  ASSERT_EQ(logos.Count(), 2);
  EXPECT_EQ(logos.Image(0).size(), QSize(85, 20));
  EXPECT_EQ(logos.Image(1).size(), QSize(85, 20));
  EXPECT_EQ(logos.Image(0).pixel(10, 10) & 0xFFFFFF, 0x00FF00u);  // AAL sorts first
  EXPECT_EQ(ref->AirlineLogoIdx("AAL.BMP"), "0");
  EXPECT_EQ(ref->AirlineLogoIdx("DLH.BMP"), "1");
  EXPECT_EQ(ref->AirlineLogoIdx("BROKEN.BMP"), "");
  EXPECT_EQ(ref->AirlineLogoIdx("BAW.BMP"), "");
  EXPECT_EQ(ref->ImageListSilhouettes().Image(0).size(), QSize(76, 20));
  EXPECT_EQ(ref->ImageListFlags().Image(0).size(), QSize(16, 11));
  EXPECT_EQ(ref->kbmMemTableFlags().Text(0, "name"), "DE.BMP");
}

// Files only (links count as what they point to), the extension in any case, sorted without regard to case.
TEST_F(DerivedValuesTest, ListFilesGivesSortedFilesWithTheExtension) {
  namespace fs = std::filesystem;
  const std::string d = folder.Dir() + "listing/";
  fs::create_directories(d + "dir.bmp");
  for (const char* name : {"b.bmp", "A.BMP", "c.Bmp", "a.bmp", "notes.txt", "bmp", ".bmp"}) WriteText(d + name, "x");
  fs::create_symlink(d + "b.bmp", d + "link.bmp");
  fs::create_symlink(d + "dir.bmp", d + "dirlink.bmp");
  fs::create_symlink(d + "missing.bmp", d + "dangling.bmp");
  EXPECT_EQ(ListFiles(d, ".bmp"), (std::vector<std::string>{".bmp", "A.BMP", "a.bmp", "b.bmp", "c.Bmp", "link.bmp"}));
  EXPECT_EQ(ListFiles(folder.Dir() + "listing", ".BMP").size(), 6u);
  EXPECT_TRUE(ListFiles(d + "absent", ".bmp").empty());
  EXPECT_TRUE(ListFiles(d + "b.bmp", ".bmp").empty());
}

TEST_F(DerivedValuesTest, LogoIndexNeedsAnAirlineIdentifier) {
  EXPECT_EQ(AirlineLogoIndex("DLH400", *ref), 1);
  EXPECT_EQ(AirlineLogoIndex("aal12", *ref), 0);
  // A registration that begins like an airline code has no logo.
  EXPECT_EQ(AirlineLogoIndex("DLHAB", *ref), -1);
  EXPECT_EQ(AirlineLogoIndex("AAL-X1", *ref), -1);
  EXPECT_EQ(AirlineLogoIndex("", *ref), -1);
  EXPECT_EQ(AirlineLogoIndex("KLM1", *ref), -1);
}

TEST_F(DerivedValuesTest, SilhouetteIndexByType) {
  EXPECT_EQ(SilhouetteIndex("b738", *ref), "0");
  EXPECT_EQ(SilhouetteIndex("A320", *ref), "");
  EXPECT_EQ(SilhouetteIndex("", *ref), "");
}

TEST_F(DerivedValuesTest, DistancesToAirports) {
  // At the origin's own position.
  EXPECT_EQ(DistanceFromOrigin(8.570556, 50.033333, "EDDF", *ref), 0);
  EXPECT_EQ(DistanceToDestination(8.570556, 50.033333, "KJFK", *ref), 3340);  // Frankfurt to New York
  // One degree of latitude south of Frankfurt on its meridian.
  EXPECT_EQ(DistanceFromOrigin(8.570556, 49.033333, "EDDF", *ref), 60);
  // Unknown airports, a three-letter code, an airport at 0, 0 and a blank code give -1.
  EXPECT_EQ(DistanceFromOrigin(8, 50, "ZZZZ", *ref), -1);
  EXPECT_EQ(DistanceToDestination(8, 50, "FRA", *ref), -1);
  EXPECT_EQ(DistanceFromOrigin(8, 50, "XZER", *ref), -1);
  EXPECT_EQ(DistanceToDestination(8, 50, "", *ref), -1);
  // A record without a position ("-99.99") reads as 0, 0: the distance is measured from there.
  EXPECT_EQ(DistanceFromOrigin(0, 0, "EDDF", *ref), 3034);
}

TEST(GreatCircleTest, ArcLengthInGlobeUnits) {
  const std::int64_t deg = 5400000;
  EXPECT_EQ(GreatCircleDistance(0, 0, 0, deg), deg);
  EXPECT_EQ(GreatCircleDistance(0, 0, deg, 0), deg);  // along the equator
  EXPECT_EQ(GreatCircleDistance(3 * deg, 45 * deg, 3 * deg, 45 * deg), 0);
  EXPECT_EQ(GreatCircleDistance(0, 0, 180 * deg, 0), 180 * deg);  // antipodes stay finite
  EXPECT_EQ(GreatCircleDistance(-90 * deg, 89 * deg, 90 * deg, 89 * deg), 2 * deg);  // over the pole
  EXPECT_EQ(GUToNauticalMiles(deg), 60);
  EXPECT_EQ(GUToNauticalMiles(135000), 2);  // 1.5 NM rounds half to even
  EXPECT_EQ(GUToNauticalMiles(225000), 2);  // 2.5 NM too
  EXPECT_EQ(AirportDegreesToGU(1e12), 0);
}

}  // namespace
}  // namespace skyloom
