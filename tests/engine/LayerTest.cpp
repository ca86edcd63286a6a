// Layers: zoom limits in units, layer files (round trip, version and class errors, atomic save, profile),
// preparation and drawing rules, cycling hit tests, the progress messages and the objects a layer keeps for reuse.
#include "GlobeObjectsTestSupport.h"

#include "globe/engine/PointPresenter.h"
#include "platform/Settings.h"
#include "platform/Stream.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace skyloom::objtest {
namespace {

// Each test gets its own temporary directory for layer files and profiles; QTemporaryDir deletes
// it and everything in it when the fixture is destroyed.
class LayerTest : public GlobeFixture {
 protected:
  // The trailing slash lets a file name be appended directly, and the expected error and progress
  // texts are built the same way, so their paths must match exactly.
  std::string Dir() { return tmp.path().toStdString() + "/"; }
  // A file that cannot be opened gives an empty string rather than an error, so a comparison
  // simply fails.
  static std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  QTemporaryDir tmp;
};

TEST_F(LayerTest, ZoomLimitsAreAltitudesInZoomUnits) {
  layer->SetZoomMin(50);  // 50 NM = 4,500,000 GU
  globe->CenterOnLL(0, 0);
  // The ASSERT guards the premise: if SetAltitude adjusted the value, the visibility check below
  // would prove nothing.
  globe->SetAltitude(4400000);
  ASSERT_LE(globe->Altitude(), 4500000);
  EXPECT_FALSE(layer->LayerVisible());
  globe->SetAltitude(4600000);
  ASSERT_GT(globe->Altitude(), 4500000);
  new TGeoDataObject(layer);  // something to see
  layer->GetObject(0)->Put(1, {kDeg, kDeg, 0});
  EXPECT_TRUE(layer->LayerVisible());
  // 60 × 90,000 = 5,400,000 GU; an altitude of 5,500,000 is above it, so the layer is shown only
  // between its minimum and maximum.
  layer->SetZoomMax(60);  // 5,400,000 GU
  globe->SetAltitude(5500000);
  EXPECT_FALSE(layer->LayerVisible());
}

TEST_F(LayerTest, ChangingZoomUnitsConvertsTheLimits) {
  layer->SetZoomMin(50);
  layer->SetZoomMax(0);
  layer->SetZoomUnits(TGlobeUnits::Kilometer);
  // 50 NM × 1.852 = 92.6 km, kept as the whole number 93.
  EXPECT_EQ(layer->ZoomMin(), 93);
  // A zero limit stays zero instead of being converted; the load-on-demand test shows that a zero
  // maximum sets no upper bound.
  EXPECT_EQ(layer->ZoomMax(), 0);
}

TEST_F(LayerTest, LoadOnDemandEmptiesALayerOutOfRange) {
  CreatePresenter<TPolylinePresenter>(layer);
  Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  // The save comes first so that, once the layer is back in range, there is a file to read the
  // objects from again.
  layer->SaveToFile(Dir() + "L001.dat");
  layer->SetLoadOnDemand(true);
  layer->SetZoomMax(1);  // shown only below 1 NM
  EXPECT_FALSE(layer->LayerVisible());
  // Leaving the zoom range with load on demand drops the objects and clears Loaded, not just hides
  // them.
  EXPECT_EQ(layer->ObjectCount(), 0);
  EXPECT_FALSE(layer->Loaded());
  layer->SetZoomMax(0);
  EXPECT_TRUE(layer->LayerVisible());
  EXPECT_EQ(layer->ObjectCount(), 1);  // read again from its file
}

TEST_F(LayerTest, LayerFileRoundTripKeepsExtentPresentersAndOrder) {
  auto* coast = CreatePresenter<TPolylinePresenter>(layer, 3, "Coast");
  auto* lakes = CreatePresenter<TPolygonPresenter>(layer, 9, "Lakes");
  auto* towns = CreatePresenter<TPointPresenter>(layer, 4, "Towns");
  coast->PolylinePen().SetPenColor(RGB(0, 0, 128));
  lakes->PolygonBrush().SetBrushColor(RGB(0, 128, 255));
  // Objects are made in a different order from their presenters and mix two classes, so the order
  // read back shows how the writer sorts.
  auto* a = TGlobeObject::CreateObject<TGeoDataObject>(layer, lakes, 1, "lake");
  for (int i = 0; i < 5; ++i) a->Add({i * kDeg, (i % 2) * kDeg, 0});
  auto* b = TGlobeObject::CreateObject<TGeoDataObject>(layer, coast, 2, "coast");
  for (int i = 0; i < 300; ++i) b->Add({i * 1234, i * 777, 0});
  auto* c = TGlobeObject::CreateObject<TSinglePointObject>(layer, towns, 3, "town");
  c->Put(0, {3 * kDeg, 4 * kDeg, 0});
  auto* d = TGlobeObject::CreateObject<TGeoDataObject>(layer, towns, 4, "dot");
  d->Add({-kDeg, -kDeg, 0});
  layer->RecalcExtent();
  const TGlobeExtent extent = layer->Extent();
  const std::string path = Dir() + "L007.dat";
  layer->SaveToFile(path);
  // Filename keeps only the name part; the directory is dropped.
  EXPECT_EQ(layer->Filename(), "L007.dat");

  TGlobeLayer* back = globe->AddLayer();
  back->SetFilename(path);
  // A layer added without a name takes its name from the file name without the extension.
  EXPECT_EQ(back->Name(), "L007");
  // SetFilename reads the file at once here, since no profile asks for load on demand.
  EXPECT_TRUE(back->Loaded());
  EXPECT_EQ(back->Extent(), extent);
  ASSERT_EQ(back->PresenterCount(), 3);
  // Written sorted by class name: point, polygon, polyline.
  EXPECT_EQ(back->GetPresenter(0)->Name, "Towns");
  EXPECT_EQ(back->GetPresenter(1)->Name, "Lakes");
  EXPECT_EQ(back->GetPresenter(2)->Name, "Coast");
  ASSERT_EQ(back->ObjectCount(), 4);
  // Objects come in blocks by registered class: TGeoDataObject before TSinglePointObject.
  const char* titles[] = {"lake", "coast", "dot", "town"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back->GetObject(i)->Title(), titles[i]) << i;
  EXPECT_EQ(back->GetObject(0)->Presenter()->Name, "Lakes");
  EXPECT_EQ(back->GetObject(1)->Presenter()->Name, "Coast");
  EXPECT_EQ(back->GetObject(3)->Presenter()->Name, "Towns");
  EXPECT_EQ(static_cast<TPolylinePresenter*>(back->GetPresenter(2))->PolylinePen().PenColor(), RGB(0, 0, 128));
  for (int i = 0; i < 300; ++i) EXPECT_EQ(back->GetObject(1)->Get(i), b->Get(i));
  EXPECT_EQ(back->GetObject(3)->Get(0), (TGlobePoint{3 * kDeg, 4 * kDeg, 0}));
  // And the bytes of a second save are the same.
  back->SaveToFile(Dir() + "again.dat");
  // Saving the reread layer gives byte-identical output, so nothing is lost or reordered by a
  // second round trip.
  EXPECT_EQ(ReadFile(Dir() + "again.dat"), ReadFile(path));
}

TEST_F(LayerTest, SaveReplacesTheFileWholeAndKeepsItOnFailure) {
  Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  const std::string path = Dir() + "L010.dat";
  { std::ofstream(path) << "old content"; }
  layer->SaveToFile(path);
  const std::string saved = ReadFile(path);
  // The new file starts with the layer header bytes, not with the old text.
  EXPECT_EQ(saved.substr(0, 2), std::string("\x01\x03", 2));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);  // no temporary left behind

  // A folder that cannot be written: the error is raised, the name is still taken.
  ExpectGlobeError([&] { layer->SaveToFile(Dir() + "missing/L011.dat"); }, "Cannot create file " + Dir() + "missing/L011.dat");
  EXPECT_EQ(layer->Filename(), "L011.dat");
  // The failed save left the earlier file byte for byte as it was.
  EXPECT_EQ(ReadFile(path), saved);
}

TEST_F(LayerTest, StreamErrorsNameVersionClassAndFile) {
  layer->SetName("x");
  // The bytes are read from memory, so the file name in the messages comes from the layer itself,
  // set by the SaveToFile below.
  auto load = [&](const std::string& bytes) {
    MemoryStream s(bytes);
    layer->LoadFromStream(s);
  };
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  // The version is printed in hex without leading zeros, 0x02FF giving "2FF".
  out.UInt16(0x02FF);
  out.Int32(0);
  layer->SaveToFile(Dir() + "bad.dat");  // gives the layer a file name for the messages
  ExpectGlobeError([&] { load(bytes); }, "LoadFromFile: Invalid File Version 2FF in bad.dat");

  std::string unknown;
  TGlobeStreamWriter u(unknown);
  u.UInt16(768);
  for (int i = 0; i < 4; ++i) u.Int32(0);
  u.Int32(1);
  // The stream's count of 1 announces a block whose class name is not registered, which raises
  // before any object is made.
  u.ShortString("TMysteryObject");
  ExpectGlobeError([&] { load(unknown); }, "LoadFromFile: Unknown Globe Object Class TMysteryObject in bad.dat");

  TGlobeLayer* missing = globe->AddLayer();
  // DataDirectory is set after the layer is added; SetFilename joins a bare name with it, and the
  // message shows the joined path.
  globe->DataDirectory = Dir();
  ExpectGlobeError([&] { missing->SetFilename("nothere.dat"); }, "LoadFromFile: File " + Dir() + "nothere.dat not found");
}

TEST_F(LayerTest, DamagedBlockCountsAreReadErrors) {
  Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  std::string bytes = layer->SaveToBytes();
  // Dropping the last four bytes removes the end mark, so each case appends its own damage where
  // the mark stood.
  bytes.resize(bytes.size() - 4);  // no end mark
  struct Case {
    const char* name;
    std::int32_t count;
    bool classFollows;
  };
  // A positive count with nothing after it, a negative count alone, and a negative count followed
  // by a class name must all raise the same read error.
  for (const Case& c : {Case{"cut right after a count", 5, false}, Case{"negative count", -1, false},
                        Case{"negative count before a block", -3, true}}) {
    std::string damaged = bytes;
    TGlobeStreamWriter out(damaged);
    out.Int32(c.count);
    if (c.classFollows) out.ShortString("TGeoDataObject");
    TGlobeLayer* other = globe->AddLayer();
    ExpectGlobeError([&] { other->LoadFromBytes(damaged); }, "Stream read error");
    // The error does not undo the load: the object read before the damage is kept.
    EXPECT_EQ(other->ObjectCount(), 1) << c.name << ": objects read before the damage stay";
  }
  // The end mark itself still ends the read.
  std::string whole = bytes;
  // Appending a zero Int32 puts the end mark back, and the read then completes with Loaded set.
  TGlobeStreamWriter(whole).Int32(0);
  TGlobeLayer* other = globe->AddLayer();
  other->LoadFromBytes(whole);
  EXPECT_EQ(other->ObjectCount(), 1);
  EXPECT_TRUE(other->Loaded());
}

TEST_F(LayerTest, ProgressMessagesCountObjects) {
  // 2500 objects give two messages at whole thousands plus one for the final count.
  for (int i = 0; i < 2500; ++i) Line({{i, i, 0}, {i + 100, i, 0}});
  layer->SaveToFile(Dir() + "Big.dat");
  std::vector<std::pair<int, std::string>> messages;
  globe->OnProgress = [&](TDuded3&, int type, const std::string& text, bool&) { messages.emplace_back(type, text); };
  TGlobeLayer* back = globe->AddLayer("Roads");
  back->SetFilename(Dir() + "Big.dat");
  // The callback captures a local by reference, so it is cleared before the vector goes out of
  // scope.
  globe->OnProgress = nullptr;
  // Type 1 opens with the full path, type 0 reports counts using the name given to AddLayer, and
  // type 2 with empty text closes the load.
  const std::vector<std::pair<int, std::string>> expected = {{1, "Loading Layer " + Dir() + "Big.dat"},
                                                             {0, "Roads Loaded 1000 objects"},
                                                             {0, "Roads Loaded 2000 objects"},
                                                             {0, "Roads Loaded 2500 objects"},
                                                             {2, ""}};
  EXPECT_EQ(messages, expected);
}

TEST_F(LayerTest, FilenameReadsTheProfileSectionAndWriteProfileOnlyWritesChanges) {
  const std::string ini = Dir() + "profile.ini";
  {
    std::ofstream f(ini);
    // The profile section is named after the layer's file name, not its path.
    f << "[L003.dat]\nName=Rivers\nVisible=0\nZoomUnits=KM\nZoomMin=93\nMaxFontHeight=14\nLoadOnDemand=1\n";
  }
  globe->Profile = std::make_shared<Settings>(ini);
  globe->DataDirectory = Dir();
  layer->SetFilename("L003.dat");  // loads on demand: the file need not exist yet
  EXPECT_EQ(layer->Name(), "Rivers");
  EXPECT_FALSE(layer->Visible());
  // Enabled is true although the profile has no such key.
  EXPECT_TRUE(layer->Enabled());
  EXPECT_EQ(layer->ZoomUnits(), TGlobeUnits::Kilometer);
  // The minimum is read as 93 in the units the profile gives, kilometres.
  EXPECT_EQ(layer->ZoomMin(), 93);
  EXPECT_EQ(layer->MaxFontHeight, 14);
  // A bare file name puts the layer's directory in DataDirectory.
  EXPECT_EQ(layer->FilePath(), Dir());
  EXPECT_FALSE(layer->Loaded());

  layer->SetVisible(true);
  layer->SetZoomUnits(TGlobeUnits::NauticalMile);
  layer->WriteProfile();
  Settings reread(ini);
  EXPECT_EQ(reread.ReadString("L003.dat", "Name"), "Rivers");
  // Visible is now true and the units are nautical miles, and both keys are gone from the section,
  // including the old Visible=0 and ZoomUnits=KM lines.
  EXPECT_FALSE(reread.HasKey("L003.dat", "Visible"));
  EXPECT_FALSE(reread.HasKey("L003.dat", "ZoomUnits"));
  EXPECT_FALSE(reread.HasKey("L003.dat", "Enabled"));
  // Switching units converted 93 km back to nautical miles: 93 / 1.852 ≈ 50.2, written as 50.
  EXPECT_EQ(reread.ReadString("L003.dat", "ZoomMin"), "50");
  EXPECT_EQ(reread.ReadString("L003.dat", "LoadOnDemand"), "1");
  EXPECT_EQ(reread.ReadString("L003.dat", "MaxFontHeight"), "14");
}

TEST_F(LayerTest, RepeatedClicksWalkDownOverlappingObjects) {
  auto* presenter = CreatePresenter<TPolygonPresenter>(layer);
  std::vector<TGlobeObject*> squares;
  for (int i = 0; i < 3; ++i) {
    auto* o = Line({{-5 * kDeg, -5 * kDeg, 0}, {5 * kDeg, -5 * kDeg, 0}, {5 * kDeg, 5 * kDeg, 0}, {-5 * kDeg, 5 * kDeg, 0}});
    o->SetPresenter(presenter);
    squares.push_back(o);
  }
  globe->RedrawPending = true;
  layer->PrepareRender();
  // The click lands where the three identical squares overlap, at latitude and longitude zero.
  const TPoint click = globe->PointToScreen({0, 0, 0});
  std::vector<TGlobeObject*> picked;
  for (int i = 0; i < 4; ++i) {
    TGlobeObject* o = globe->ObjectAtXY(click.x(), click.y());
    picked.push_back(o);
    // Selecting the hit object makes the next click at the same point return the object below it.
    globe->SelectObject(o);
  }
  // The last object added is hit first; after the bottom one, the walk wraps back to the top.
  EXPECT_EQ(picked, (std::vector<TGlobeObject*>{squares[2], squares[1], squares[0], squares[2]}));
  // Off the globe nothing is hit.
  EXPECT_EQ(globe->ObjectAtXY(0, 0), nullptr);
  // Selection is cleared before teardown frees the objects.
  globe->SelectObject(nullptr);
}

TEST_F(LayerTest, HiddenAndDisabledLayersAreNotHit) {
  auto* presenter = CreatePresenter<TPolygonPresenter>(layer);
  auto* o = Line({{-5 * kDeg, -5 * kDeg, 0}, {5 * kDeg, -5 * kDeg, 0}, {5 * kDeg, 5 * kDeg, 0}, {-5 * kDeg, 5 * kDeg, 0}});
  o->SetPresenter(presenter);
  globe->RedrawPending = true;
  layer->PrepareRender();
  const TPoint click = globe->PointToScreen({0, 0, 0});
  EXPECT_EQ(globe->ObjectAtXY(click.x(), click.y()), o);
  layer->SetEnabled(false);
  // A disabled layer is skipped by screen hit tests although it is still visible.
  EXPECT_EQ(globe->ObjectAtXY(click.x(), click.y()), nullptr);
  layer->SetEnabled(true);
  o->SetHidden(true);
  EXPECT_EQ(globe->ObjectAtXY(click.x(), click.y()), nullptr);
  // A hidden object is missed by both the screen hit test and the latitude/longitude one.
  EXPECT_EQ(layer->ObjectAtLL(0, 0), nullptr);
}

TEST_F(LayerTest, RenderDrawsOnScreenObjectsAndTheRoutesLayerAlways) {
  // The host's routes layer is drawn even when hidden, wherever it sits in the list.
  std::vector<TGlobeObject*> drawn;
  // Setting done records each object without drawing it, so the vector lists exactly the objects
  // the render reached.
  globe->OnRenderObject = [&](TDuded3&, TGlobeObject* o, bool& done) {
    drawn.push_back(o);
    done = true;
  };
  TGlobeLayer* plain = globe->AddLayer();
  TGlobeLayer* routes = globe->AddLayer();
  routes->SetRole(TLayerRole::Routes);
  auto* r = Line({{0, 0, 0}, {kDeg, kDeg, 0}}, routes);
  auto* p = Line({{0, 0, 0}, {kDeg, kDeg, 0}}, plain);
  // Near the far side of the globe, this line is left out because it is not on screen.
  auto* far = Line({{170 * kDeg, 0, 0}, {175 * kDeg, kDeg, 0}}, plain);
  auto* hidden = Line({{0, 0, 0}, {kDeg, kDeg, 0}}, plain);
  hidden->SetHidden(true);
  globe->RedrawPending = true;
  globe->RenderLayers();
  // The plain layer was added before the routes layer, so p comes first; the hidden object and the
  // far line are missing.
  EXPECT_EQ(drawn, (std::vector<TGlobeObject*>{p, r}));
  (void)far;

  drawn.clear();
  routes->SetVisible(false);
  plain->SetVisible(false);
  globe->RenderLayers();
  // With both layers hidden, only the routes layer's object is still drawn.
  EXPECT_EQ(drawn, (std::vector<TGlobeObject*>{r}));
  globe->OnRenderObject = nullptr;
}

TEST_F(LayerTest, IndexMovesTheLayer) {
  TGlobeLayer* second = globe->AddLayer("second");
  second->SetIndex(0);
  EXPECT_EQ(globe->GetLayer(0), second);
  // Moving the new layer to the front pushes the fixture's layer to position 1.
  EXPECT_EQ(layer->Index(), 1);
  // With two layers the only positions are 0 and 1, so 2 raises.
  ExpectGlobeError([&] { second->SetIndex(2); }, "TGlobeLayer.SetIndex: Bad position");
  ExpectGlobeError([&] { globe->GetLayer(5); }, "TDuded3.GetLayer: Bad layer index 5");
  second->DeleteLayer();
  EXPECT_EQ(globe->LayerCount(), 1);
}

TEST_F(LayerTest, ClearObjectsDeselectsAndUnloads) {
  auto* o = Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  CreatePresenter<TPolylinePresenter>(layer);
  globe->SelectObject(o);
  layer->ClearObjects();
  EXPECT_EQ(globe->SelectedObject(), nullptr);
  EXPECT_EQ(layer->ObjectCount(), 0);
  EXPECT_EQ(layer->PresenterCount(), 0);
  // Clearing also removes the presenters and marks the layer as not loaded.
  EXPECT_FALSE(layer->Loaded());
}

TEST_F(LayerTest, BoundarySegmentsDrawLinesArcsAndCircles) {
  TGlobeLayer* atc = globe->AddLayer();
  atc->SetRole(TLayerRole::Boundary);
  // The host supplies the colour that boundary-layer segments are drawn in; it is looked for in
  // the image below.
  struct Host : IGlobeHost {
    TColor BoundaryColor() override { return RGB(255, 0, 255); }
  } host;
  globe->SetHost(&host);
  // A circle of 100 NM around (0, 0): height in ten-thousandths of a nautical mile.
  auto* circle = Line({{0, 0, 1000000}, {0, 0, 0}}, atc);
  (void)circle;
  globe->SetZoom(globe->ScaleFactor() * 8);
  globe->CenterOnLL(0, 0);
  // A white globe lets the centre pixel show that the circle is drawn as an outline, not filled.
  globe->SetGlobeColor(clWhite);
  globe->DrawBackground();
  globe->RedrawPending = true;
  globe->RenderLayers();
  // The paint is ended before the image is read, so all drawing is in it.
  globe->Canvas().EndPaint();
  const QImage& image = globe->Canvas().Image();
  // The circle passes 100 NM north of the centre.
  const TPoint north = globe->PointToScreen({0, 100 * kMin, 0});
  bool found = false;
  // A 5 × 5 search around the expected point allows for rounding of the drawn outline.
  for (int dy = -2; dy <= 2 && !found; ++dy)
    for (int dx = -2; dx <= 2 && !found; ++dx)
      found = image.pixelColor(north.x() + dx, north.y() + dy) == QColor(255, 0, 255);
  EXPECT_TRUE(found);
  const TPoint centre = globe->PointToScreen({0, 0, 0});
  EXPECT_EQ(image.pixelColor(centre.x(), centre.y()), QColor(255, 255, 255));
  // The host is a local of this test, so it is detached before it is destroyed.
  globe->SetHost(nullptr);
}

}  // namespace
}  // namespace skyloom::objtest

namespace skyloom::objtest {
namespace {

TEST_F(LayerTest, ObjectCreateIsRaisedForWholeObjects) {
  std::vector<std::pair<std::string, int>> created;
  globe->OnObjectCreate = [&](TDuded3&, TGlobeObject* o) { created.emplace_back(o->Title(), o->Count()); };
  // CreateObject raises the event at once, before any point is added, hence the count of 0 in the
  // first entry.
  auto* made = TGlobeObject::CreateObject<TGeoDataObject>(layer, nullptr, 5, "made");
  made->Add({0, 0, 0});
  made->Add({kMin, 0, 0});
  new TGeoDataObject(layer);  // plain construction raises nothing
  const std::string bytes = layer->SaveToBytes();
  TGlobeLayer* other = globe->AddLayer();
  other->LoadFromBytes(bytes);
  globe->OnObjectCreate = nullptr;
  // Read objects are reported after their data is in.
  const std::vector<std::pair<std::string, int>> expected = {{"made", 0}, {"made", 2}, {"", 1}};
  EXPECT_EQ(created, expected);
}

// Titles read from a layer are taken where they lie in the bytes read (the file's, kept by the layer's arena,
// or a copy there); they must read whole however those bytes, the layer and the object fare afterwards.
TEST_F(LayerTest, ReadTitlesStayWholeWhateverBecomesOfTheBytesAndTheLayer) {
  // 255 bytes holding every value from 1 to 255: the longest title and every nonzero byte.
  std::string longest(255, '\0');
  for (int i = 0; i < 255; ++i) longest[static_cast<std::size_t>(i)] = static_cast<char>(1 + i);
  // Lengths 0, 1, 15, 16, 254 and 255 and a multi-byte UTF-8 name, alternately on point objects
  // and line objects.
  const std::vector<std::string> titles = {"", "A", "fifteen bytes..", "sixteen bytes...", "Zürich Kloten",
                                           longest, std::string(254, 'w')};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const auto id = static_cast<std::int32_t>(i + 1);
    if (i % 2) {
      TGlobeObject::CreateObject<TSinglePointObject>(layer, nullptr, id, titles[i])->Put(0, {id * kDeg, 0, 0});
    } else {
      auto* o = TGlobeObject::CreateObject<TGeoDataObject>(layer, nullptr, id, titles[i]);
      o->Add({0, id * kDeg, 0});
      o->Add({kDeg, id * kDeg, 0});
    }
  }
  const std::string path = Dir() + "L031.dat";
  layer->SaveToFile(path);
  TGlobeLayer* fromFile = globe->AddLayer();
  fromFile->SetFilename(path);
  // The file is deleted right after the load, so titles read from it must not depend on the file
  // still existing.
  std::filesystem::remove(path);
  TGlobeLayer* fromBytes = globe->AddLayer();
  {
    std::string bytes = layer->SaveToBytes();
    fromBytes->LoadFromBytes(bytes);
    // The caller's buffer is overwritten after the load; titles read from it must not change.
    std::fill(bytes.begin(), bytes.end(), 'x');
  }
  auto titleOf = [](TGlobeLayer* l, std::int32_t id) { return l->FindObjectByID(id, nullptr)->Title(); };
  for (TGlobeLayer* read : {fromFile, fromBytes}) {
    ASSERT_EQ(read->ObjectCount(), static_cast<int>(titles.size()));
    for (std::size_t i = 0; i < titles.size(); ++i)
      EXPECT_EQ(titleOf(read, static_cast<std::int32_t>(i + 1)), titles[i]) << i;
  }

  // Renamed, emptied, copied into an object of the heap, reused under a new title.
  TGlobeObject* renamed = fromBytes->FindObjectByID(6, nullptr);
  // ID 6 holds the 255-byte title.
  renamed->SetTitle(std::string("renamed"));
  EXPECT_EQ(renamed->Title(), "renamed");
  // ID 4 held the 16-byte title and now holds an empty one.
  fromBytes->FindObjectByID(4, nullptr)->SetTitle("");
  EXPECT_EQ(titleOf(fromBytes, 4), "");
  auto* copy = new TGeoDataObject(globe->AddLayer());
  // The copy takes ID 7's 254-byte title into an object of a layer of its own.
  copy->Assign(*fromFile->FindObjectByID(7, nullptr));
  TGlobeObject* kept = fromFile->FindObjectByID(5, nullptr);
  fromFile->KeepObject(kept);
  // The kept object comes back with the new ID and title, whatever title it was read with.
  auto* reused = TGlobeObject::ReuseOrCreateObject<TGeoDataObject>(fromFile, nullptr, 50, "again");
  EXPECT_EQ(reused, kept);
  EXPECT_EQ(reused->Title(), "again");
  // Deleting the layer frees its objects; the copy and the other layer's objects must still read
  // their titles.
  fromFile->DeleteLayer();
  EXPECT_EQ(copy->Title(), titles[6]);
  EXPECT_EQ(titleOf(fromBytes, 7), titles[6]);
  // A second read into a layer that holds objects keeps the titles of both.
  std::filesystem::remove(path);
  layer->SaveToFile(path);
  // Loading into a layer that already holds objects appends, so the count doubles.
  fromBytes->SetFilename(path);
  ASSERT_EQ(fromBytes->ObjectCount(), static_cast<int>(2 * titles.size()));
  for (int i = 0; i < fromBytes->ObjectCount(); ++i) {
    const std::int32_t id = fromBytes->GetObject(i)->ID;
    // The first half are the earlier objects with their edits; the second half are new and carry
    // the saved titles.
    const std::string& want = id == 6 && i < static_cast<int>(titles.size()) ? std::string("renamed")
                              : id == 4 && i < static_cast<int>(titles.size()) ? std::string()
                                                                              : titles[static_cast<std::size_t>(id - 1)];
    EXPECT_EQ(fromBytes->GetObject(i)->Title(), want) << i;
  }
}

}  // namespace
}  // namespace skyloom::objtest

namespace skyloom::objtest {
namespace {

// What a caller can see of an object, compared between a reused object and one made new.
struct Seen {
  std::string title;
  std::int32_t id, rowID, count, zoomMin, zoomMax;
  std::uint16_t state;
  double value;
  TGlobeRect titleRect, symbolRect, paintBox;
  std::uint64_t paintStamp;
  int paintAnchorX, paintAnchorY;
  TGlobePresenter* presenter;
  TGlobeLayer* layer;
  int index;
  bool operator==(const Seen&) const = default;
};
// Everything a caller can read back from an object, gathered so a reused object can be compared
// with a new one in one expectation.
Seen SeenOf(const TGlobeObject& o) {
  return {o.Title(), o.ID,    o.RowID,     o.Count(),      o.ZoomMin,     o.ZoomMax, o.State,
          o.Value,   o.TitleRect, o.SymbolRect, o.PaintBox, o.PaintStamp, o.PaintAnchor.x(), o.PaintAnchor.y(),
          o.Presenter(), o.Layer(), o.Index()};
}

TEST_F(LayerTest, KeptObjectsComeBackAsNewOnesAndLeaveNothingBehind) {
  auto* presenter = CreatePresenter<TPolylinePresenter>(layer);
  // Objects with everything a user, a paint or a file may have changed about them.
  std::vector<TGlobeObject*> used;
  for (int i = 0; i < 3; ++i) {
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(layer, presenter, 40 + i, "used " + std::to_string(i));
    for (int k = 0; k < 5; ++k) o->Add({k * kDeg, i * kDeg, 0});
    // Every field is set away from its fresh value so that any field reuse fails to reset shows up
    // in the comparison.
    o->RowID = 9;
    o->Value = 2.5;
    o->ZoomMin = 1;
    o->ZoomMax = 2;
    o->TitleRect = {1, 2, 3, 4};
    o->SymbolRect = {5, 6, 7, 8};
    o->PaintStamp = 11;
    o->PaintBox = {9, 10, 11, 12};
    o->PaintAnchor = {13, 14};
    o->SetHidden(i == 1);
    o->CalcExtent();
    used.push_back(o);
  }
  // A selected object must be deselected when it is kept.
  used[2]->SetSelected(true);
  std::vector<TGlobeObject*> freed;
  globe->OnObjectFree = [&](TDuded3&, TGlobeObject* o) { freed.push_back(o); };

  // Keeping empties the object list, detaches each object from the layer and raises the free event
  // for each.
  layer->KeepAllObjects();
  EXPECT_EQ(layer->ObjectCount(), 0);
  EXPECT_EQ(layer->KeptObjectCount(), 3);
  EXPECT_EQ(globe->SelectedObject(), nullptr);
  EXPECT_EQ(freed.size(), 3u) << "the globe hears of each as of a freed object";
  for (TGlobeObject* o : used) EXPECT_EQ(o->Layer(), nullptr);

  // The reference is a brand-new object with the same ID and title on another layer.
  const Seen made = SeenOf(*TGlobeObject::CreateObject<TGeoDataObject>(globe->AddLayer(), nullptr, 7, "new"));
  for (int i = 0; i < 2; ++i) {
    auto* again = TGlobeObject::ReuseOrCreateObject<TGeoDataObject>(layer, presenter, 7, "new");
    EXPECT_NE(std::find(used.begin(), used.end(), again), used.end()) << "a kept object is reused";
    Seen seen = SeenOf(*again);
    EXPECT_EQ(seen.presenter, presenter);
    EXPECT_EQ(seen.layer, layer);
    EXPECT_EQ(seen.index, i);
    // Presenter, layer and index must differ from the reference, so they are checked above and
    // then replaced by the reference's values.
    seen.presenter = nullptr, seen.layer = made.layer, seen.index = made.index;
    EXPECT_EQ(seen, made) << "reuse " << i;
    // The extent is empty even though CalcExtent ran before the object was kept.
    EXPECT_EQ(again->Extent(), TGlobeExtent{});
  }
  // Only an object of the class asked for is reused.
  auto* point = TGlobeObject::ReuseOrCreateObject<TSinglePointObject>(layer, nullptr, 0, "point");
  EXPECT_EQ(std::find(used.begin(), used.end(), point), used.end());
  // Two of the three kept objects were reused, and the point object was made new.
  EXPECT_EQ(layer->KeptObjectCount(), 1);

  freed.clear();
  layer->FreeKeptObjects();
  EXPECT_EQ(layer->KeptObjectCount(), 0);
  // Freeing kept objects raises no event, since it was raised when they were kept.
  EXPECT_TRUE(freed.empty()) << "the globe was told when the object was kept, not again";
  layer->KeepObject(point);
  EXPECT_EQ(freed, std::vector<TGlobeObject*>{point});
  // The two reused objects remain; keeping the point removed it from the list.
  EXPECT_EQ(layer->ObjectCount(), 2);
  layer->ClearObjects();
  // ClearObjects also empties the list of kept objects.
  EXPECT_EQ(layer->KeptObjectCount(), 0);
  globe->OnObjectFree = nullptr;
}

}  // namespace
}  // namespace skyloom::objtest
