// Engine profile: layers and their settings saved and loaded back, the folder rules, the list ending at the
// first missing key, and one "TDuded3 Component" warning per layer file that fails to load.
#include "GlobeObjectsTestSupport.h"

#include "platform/AppPaths.h"
#include "platform/Settings.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace skyloom::objtest {
namespace {

class ProfileTest : public GlobeFixture {
 protected:
  void SetUp() override {
    GlobeFixture::SetUp();
    globe->Clear();
    layer = nullptr;
    std::filesystem::create_directories(Dir() + "data");
    std::filesystem::create_directories(Dir() + "maps");
    globe->OnWarning = [this](TDuded3&, const std::string& caption, const std::string& text) {
      warnings.push_back(caption + ": " + text);
    };
  }
  std::string Dir() { return tmp.path().toStdString() + "/"; }
  // A layer file with one line object.
  void MakeLayerFile(const std::string& path, const std::string& title) {
    TDuded3 maker;
    TGlobeLayer* l = maker.AddLayer(title);
    auto* o = new TGeoDataObject(l);
    o->Add({0, 0, 0});
    o->Add({kDeg, kDeg, 0});
    o->SetTitle(title);
    l->SaveToFile(path);
  }
  void WriteIni(const std::string& path, const std::string& text) {
    std::ofstream f(path);
    f << text;
  }

  QTemporaryDir tmp;
  std::vector<std::string> warnings;
};

TEST_F(ProfileTest, SaveAndLoadRoundTripWithLayerSettings) {
  MakeLayerFile(Dir() + "data/L001.dat", "Land");
  MakeLayerFile(Dir() + "maps/L002.dat", "Rivers");
  globe->DataDirectory = Dir() + "data/";
  globe->AddLayer()->SetFilename("L001.dat");
  TGlobeLayer* rivers = globe->AddLayer();
  rivers->SetFilename(Dir() + "maps/L002.dat");
  rivers->SetName("Big rivers");
  rivers->SetVisible(false);
  rivers->SetZoomMin(50);
  globe->AddLayer("no file");  // not in the profile
  globe->SaveProfile(Dir() + "world.ini");

  Settings ini(Dir() + "world.ini");
  EXPECT_EQ(ini.ReadString("Global Settings", "DataDirectory"), Dir() + "data/");
  EXPECT_EQ(ini.ReadString("LayerList", "0"), "data/L001.dat");  // relative to the profile's folder
  EXPECT_EQ(ini.ReadString("LayerList", "1"), "maps/L002.dat");
  EXPECT_FALSE(ini.HasKey("LayerList", "2"));
  EXPECT_EQ(ini.ReadString("L002.dat", "Name"), "Big rivers");
  EXPECT_EQ(globe->ProfileName(), "");  // saving does not open the profile

  TDuded3 other;
  other.SetProfileName(Dir() + "world.ini");
  EXPECT_EQ(other.ProfileName(), Dir() + "world.ini");
  ASSERT_EQ(other.LayerCount(), 2);
  EXPECT_EQ(other.DataDirectory, Dir() + "data/");
  EXPECT_EQ(other.GetLayer(0)->Name(), "L001");  // named after its file when it was loaded
  EXPECT_EQ(other.GetLayer(0)->ObjectCount(), 1);
  EXPECT_EQ(other.GetLayer(1)->Name(), "Big rivers");
  EXPECT_FALSE(other.GetLayer(1)->Visible());
  EXPECT_EQ(other.GetLayer(1)->ZoomMin(), 50);
  EXPECT_EQ(other.GetLayer(1)->FilePath(), Dir() + "maps/");
  EXPECT_FALSE(other.LayersChanged);

  // The same name again changes nothing; an empty one clears the globe.
  other.GetLayer(0)->SetName("kept");
  other.SetProfileName(Dir() + "world.ini");
  EXPECT_EQ(other.GetLayer(0)->Name(), "kept");
  other.SetProfileName("");
  EXPECT_EQ(other.LayerCount(), 0);
  EXPECT_EQ(other.ProfileName(), "");
  EXPECT_EQ(other.Profile, nullptr);
}

TEST_F(ProfileTest, ListStopsAtTheFirstEmptyKeyAndFailingLayersWarn) {
  MakeLayerFile(Dir() + "data/A.dat", "A");
  MakeLayerFile(Dir() + "data/C.dat", "C");
  MakeLayerFile(Dir() + "data/D.dat", "D");
  WriteIni(Dir() + "p.ini",
           "[Global Settings]\nDataDirectory=" + Dir() + "data\n"
           "[LayerList]\n0=A.dat\n1=missing.dat\n2=C.dat\n4=D.dat\n");
  globe->SetProfileName(Dir() + "p.ini");
  EXPECT_EQ(globe->DataDirectory, Dir() + "data/");  // the trailing separator is added
  ASSERT_EQ(globe->LayerCount(), 2);
  EXPECT_EQ(globe->GetLayer(0)->Name(), "A");
  EXPECT_EQ(globe->GetLayer(1)->Name(), "C");
  EXPECT_EQ(warnings, (std::vector<std::string>{"TDuded3 Component: LoadFromFile: File " + Dir() +
                                                "data/missing.dat not found"}));
}

TEST_F(ProfileTest, NameWithoutFolderIsInTheProgramFolder) {
  const std::string saved = AppDir();
  SetAppDir(Dir() + "maps");
  std::filesystem::create_directories(Dir() + "maps/sub");
  MakeLayerFile(Dir() + "maps/sub/E.dat", "E");
  WriteIni(Dir() + "maps/home.ini", "[LayerList]\n0=sub/E.dat\n");
  globe->DataDirectory = Dir() + "data/";
  globe->SetProfileName("home.ini");
  SetAppDir(saved);
  ASSERT_EQ(globe->LayerCount(), 1);
  EXPECT_EQ(globe->GetLayer(0)->FilePath(), Dir() + "maps/sub/");
  EXPECT_EQ(globe->DataDirectory, Dir() + "data/");  // no key: the current value stays
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace skyloom::objtest
