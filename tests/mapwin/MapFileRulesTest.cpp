// The map file rules without windows: what "Save Map" does with a file name, the ".mlv" to ".ml3" name and the
// old layer codes, the map folder's buttons and menus, names that find their file, names from outside that
// must stay in the map folder, and the default map from a location reply.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "mapwin/MapFileRules.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapSetup.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;

class MapFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = dir_.path().toStdString() + "/";
    fs::create_directories(home_ + "map");
  }
  void Touch(const std::string& relative) {
    fs::create_directories(fs::path(home_ + relative).parent_path());
    std::ofstream(home_ + relative) << "0";
  }
  QTemporaryDir dir_;
  std::string home_;
};

TEST_F(MapFolder, SaveMapFollowsTheFileNameWithoutItsFolder) {
  struct Case {
    std::string file;  // relative to the home folder
    bool askExtents;
    SaveMapStep step;
  };
  const Case cases[] = {
      {"map/My View.ml3", false, SaveMapStep::Save},
      {"map/extents.ml3", true, SaveMapStep::Save},
      {"map/Old EXTENTS.mlv", true, SaveMapStep::Save},
      // "MAP" and a digit at the start of the name: an ".ml3" is a template, saved under a new name.
      {"map/MAP1.ml3", false, SaveMapStep::SaveAs},
      {"map/map2 europe.ML3", false, SaveMapStep::SaveAs},
      {"map/Map3.mlv", false, SaveMapStep::Save},
      {"map/MAPX.ml3", false, SaveMapStep::Save},
      {"map/map.ml3", false, SaveMapStep::Save},
      {"map/Mapextents9.ml3", true, SaveMapStep::Save},
      {"map/MAP4extents.ml3", true, SaveMapStep::SaveAs},
      // The folder does not count: only the file name is tested.
      {"MAP1 maps/view.ml3", false, SaveMapStep::Save},
      {"extents/view.ml3", false, SaveMapStep::Save},
      // The maps the program ships, in the map folder, are never overwritten by "Save Map".
      {"map/USA.ml3", false, SaveMapStep::SaveAs},
      {"map/south america.ML3", false, SaveMapStep::SaveAs},
      {"elsewhere/USA.ml3", false, SaveMapStep::Save},
  };
  for (const Case& c : cases) {
    const SaveMapPlan plan = PlanSaveMap(home_ + c.file, home_);
    EXPECT_EQ(plan.askExtents, c.askExtents) << c.file;
    EXPECT_EQ(plan.step, c.step) << c.file;
  }
  // A window without a file (the world view) is saved under a new name.
  EXPECT_EQ(PlanSaveMap("", home_).step, SaveMapStep::SaveAs);
}

TEST(MapFileRules, SavedNamesAreMl3AndOldCodesMapToLayers) {
  const std::pair<std::string, std::string> names[] = {
      {"/h/map/old.mlv", "/h/map/old.ml3"}, {"/h/map/OLD.MLV", "/h/map/OLD.ml3"}, {"/h/map/new.ml3", "/h/map/new.ml3"},
      {"/h/mlv/x.txt", "/h/mlv/x.txt"},     {"/h/map/a.mlv.bak", "/h/map/a.mlv.bak"}};
  for (const auto& [in, out] : names) EXPECT_EQ(Ml3NameOf(in), out) << in;

  const std::pair<int, int> codes[] = {{0, LAYER_WORLD},  {1, LAYER_LAKES},          {2, LAYER_STATES},
                                       {3, LAYER_RIVERS}, {4, -1},                   {5, LAYER_ATC_BOUNDARIES},
                                       {6, LAYER_AIRWAYS}, {7, LAYER_FIXES},         {8, LAYER_VORS},
                                       {9, LAYER_NDBS},   {10, LAYER_AIRPORTS},      {11, -1},
                                       {-1, -1},          {22, -1}};
  for (const auto& [code, layer] : codes) EXPECT_EQ(MlvLayerIndex(code), layer) << code;
}

TEST(MapFileRules, ListedLayersOfASetUp) {
  std::string head;
  for (int i = 0; i < 19; ++i) head += "0\r\n";
  // Airports bring their runways; the overlays are no file layers; a line that is no number ends the list.
  EXPECT_EQ(ListedMapLayers(head + "1\r\n4\r\n22\r\n7\r\n23", false),
            (std::vector<int>{LAYER_WORLD, LAYER_LAKES, LAYER_RUNWAYS, LAYER_AIRPORTS, LAYER_TIME_ZONES}));
  EXPECT_EQ(ListedMapLayers(head + "0\r\n1\r\n3\r\n10\r\n4", true),
            (std::vector<int>{LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS, LAYER_RUNWAYS, LAYER_AIRPORTS}));
  EXPECT_EQ(ListedMapLayers(head + "8\r\nx\r\n9", false), (std::vector<int>{LAYER_STATES}));
  EXPECT_TRUE(ListedMapLayers(head, false).empty());
}

TEST(MapFileRules, QuickMapButtonsAndMenusFromTheFolderListing) {
  const std::vector<std::string> files = {"Africa.ml3",  "Default.ml3", "extents.ml3", "My.View.ML3",
                                          "notes.txt",   "old.mlv",     "USA.ml3.bak", "World EXTENTS.ml3"};
  EXPECT_EQ(QuickMapFiles(files), (std::vector<std::string>{"Africa.ml3", "Default.ml3", "My.View.ML3", "USA.ml3.bak"}));
  EXPECT_EQ(OpenMapMenuFiles(files),
            (std::vector<std::string>{"Africa.ml3", "Default.ml3", "extents.ml3", "My.View.ML3", "World EXTENTS.ml3"}));
  const std::pair<std::string, std::string> captions[] = {
      {"Africa.ml3", "Africa"}, {"My.View.ML3", "My"}, {"South America.ml3", "South America"}, {"plain", "plain"}};
  for (const auto& [file, caption] : captions) EXPECT_EQ(QuickMapCaption(file), caption);
}

TEST_F(MapFolder, FolderListingIsSortedAndNamesFindTheirFile) {
  for (const char* f : {"map/USA.ml3", "map/europe.ml3", "map/Old.ml3", "map/Old.mlv", "map/Legacy.mlv",
                        "map/South America.ml3"})
    Touch(f);
  fs::create_directories(home_ + "map/folder.ml3");
  EXPECT_EQ(MapFolderFiles(home_ + "map"), (std::vector<std::string>{"europe.ml3", "Legacy.mlv", "Old.ml3", "Old.mlv",
                                                                       "South America.ml3", "USA.ml3"}));
  EXPECT_TRUE(MapFolderFiles(home_ + "missing").empty());

  const std::pair<std::string, std::string> named[] = {
      {"&USA", "USA.ml3"},      {" USA.ml3 ", "USA.ml3"},     {"Old", "Old.ml3"},  // ".ml3" before ".mlv"
      {"Legacy", "Legacy.mlv"}, {"South &America", "South America.ml3"}};
  for (const auto& [caption, file] : named) {
    const auto path = ResolveNamedMap(home_, NamedMapName(caption));
    ASSERT_TRUE(path.has_value()) << caption;
    EXPECT_EQ(*path, home_ + "map/" + file) << caption;
  }
  EXPECT_FALSE(ResolveNamedMap(home_, NamedMapName("Nowhere")).has_value());
  EXPECT_FALSE(ResolveNamedMap(home_, NamedMapName("folder")).has_value());
  // Only the first "&" goes; a name that would leave the folder is no name.
  EXPECT_EQ(NamedMapName("A&&B"), "A&B");
  for (const char* bad : {"../data/L000.dat", "sub/x.ml3", "..", ".", "a\\b", ""}) EXPECT_EQ(NamedMapName(bad), "") << bad;
}

TEST_F(MapFolder, NamesFromOutsideStayInTheMapFolder) {
  Touch("map/Mine.ml3");
  Touch("map/sub/Nested.mlv");
  Touch("data/Outside.ml3");
  Touch("map/notes.txt");
  fs::create_symlink(home_ + "data/Outside.ml3", home_ + "map/Link.ml3");
  const std::pair<std::string, bool> cases[] = {
      {home_ + "map/Mine.ml3", true},
      {home_ + "map/sub/Nested.mlv", true},
      {home_ + "map/Missing.ml3", true},  // inside; whether it exists is asked separately
      {home_ + "map/../data/Outside.ml3", false},
      {home_ + "data/Outside.ml3", false},
      {home_ + "map/Link.ml3", false},  // a link that leads out
      {home_ + "map/notes.txt", false},
      {home_ + "map", false},
      {"/etc/passwd", false},
      {"map/Mine.ml3", false},  // relative: not the home's map folder
      {"", false},
  };
  for (const auto& [path, ok] : cases) EXPECT_EQ(MapPathInsideHome(home_, path), ok) << path;
}

TEST(MapFileRules, DefaultMapFromTheLocationReply) {
  auto reply = [](const std::string& lat, const std::string& lon) { return "OK;1.2.3.4;DE;Hesse;x;y;" + lat + ";" + lon; };
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {reply("50.11", "8.68"), "Europe.ml3"},     // Frankfurt
      {reply("64.13", "-21.9"), "Europe.ml3"},    // Reykjavik
      {reply("40.71", "-74.0"), "USA.ml3"},       // New York
      {reply("-33.9", "151.2"), "USA.ml3"},       // Sydney: anywhere far from Europe
      // Along 7 E, 2,500 NM south of 50 N is 8.33 N.
      {reply("8.40", "7.0"), "Europe.ml3"},
      {reply("8.25", "7.0"), "USA.ml3"},
      // A failed look-up: nothing (the caller keeps "USA.ml3" and stores nothing).
      {"ERR;no location", std::nullopt},
      {"OK;1;2;3;4;5;50.1", std::nullopt},
      {reply("fifty", "8"), std::nullopt},
      {reply("95", "8"), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ExtentsFromLocationReply(text), want) << text;
}

TEST_F(MapFolder, ShippedMapsAreTheGeneratedOnesInThisMapFolder) {
  for (const char* name : {"USA.ml3", "europe.ML3", "World.ml3", "Asia.ml3", "Australia.ml3", "South America.ml3",
                           "Africa.ml3"})
    EXPECT_TRUE(IsShippedMapFile(home_ + "map/" + name, home_)) << name;
  for (const std::string path : {home_ + "map/Default.ml3", home_ + "map/USA.mlv", home_ + "data/USA.ml3",
                                 std::string("/tmp/USA.ml3"), std::string()})
    EXPECT_FALSE(IsShippedMapFile(path, home_)) << path;
}

}  // namespace
}  // namespace skyloom
