// Objects read from a layer file share their layer's memory; they must still behave as any object does: keep
// what was read, grow, change, end on their own or with the layer, and let objects made meanwhile outlive it.
#include "GlobeObjectsTestSupport.h"

#include "globe/engine/GlobeStreamIO.h"

namespace skyloom::objtest {
namespace {

class LoadedObjectTest : public GlobeFixture {
 protected:
  // A layer stream with lines of a few points and lone points, titles short and long.
  std::string SampleBytes() {
    TGlobeLayer* source = globe->AddLayer("source");
    for (int i = 0; i < 40; ++i) {
      auto* line = TGlobeObject::CreateObject<TGeoDataObject>(source, nullptr, i + 1, Title(i));
      for (int k = 0; k < 2 + i % 5; ++k) line->Add({(i + k) * kMin, (k - i) * kMin, 0});
      auto* point = TGlobeObject::CreateObject<TSinglePointObject>(source, nullptr, 100 + i, Title(i + 1));
      point->Put(0, {-i * kDeg, i * kMin, 0});
    }
    std::string bytes = source->SaveToBytes();
    source->DeleteLayer();
    return bytes;
  }
  static std::string Title(int i) {
    // Short titles fit a string in place; long ones do not.
    return i % 2 ? "T" + std::to_string(i) : "A title long enough to need memory of its own, number " + std::to_string(i);
  }
  static void ExpectSample(const TGlobeLayer& layer, int from) {
    ASSERT_GE(layer.ObjectCount(), from + 80);
    for (int i = 0; i < 40; ++i) {
      const TGlobeObject* line = layer.GetObject(from + i);
      const TGlobeObject* point = layer.GetObject(from + 40 + i);
      EXPECT_EQ(line->Title(), Title(i));
      EXPECT_EQ(line->ID, i + 1);
      ASSERT_EQ(line->Count(), 2 + i % 5);
      for (int k = 0; k < line->Count(); ++k) EXPECT_EQ(line->Get(k), (TGlobePoint{(i + k) * kMin, (k - i) * kMin, 0}));
      EXPECT_TRUE(line->State & osExtentValid);
      EXPECT_EQ(point->Title(), Title(i + 1));
      EXPECT_EQ(point->Get(0), (TGlobePoint{-i * kDeg, i * kMin, 0}));
    }
  }
};

TEST_F(LoadedObjectTest, ReadObjectsKeepTheirDataAndChangeLikeOthers) {
  const std::string bytes = SampleBytes();
  layer->LoadFromBytes(bytes);
  ExpectSample(*layer, 0);

  // Growing a line beyond what was read, renaming, moving: the object's own data changes, no other's.
  auto* line = static_cast<TGeoDataObject*>(layer->GetObject(4));
  const int before = line->Count();
  for (int k = 0; k < 100; ++k) line->Add({k, k, 0});
  EXPECT_EQ(line->Count(), before + 100);
  EXPECT_EQ(line->Get(0), (TGlobePoint{4 * kMin, -4 * kMin, 0}));
  EXPECT_EQ(line->Get(before + 99), (TGlobePoint{99, 99, 0}));
  line->SetTitle("renamed");
  EXPECT_EQ(line->Title(), "renamed");
  EXPECT_EQ(layer->GetObject(6)->Title(), Title(6));
  static_cast<TGeoDataObject*>(layer->GetObject(8))->ClearPoints();
  EXPECT_EQ(layer->GetObject(8)->Count(), 0);
  EXPECT_EQ(layer->GetObject(10)->Count(), 2 + 10 % 5);

  // A copy of a read object owns what it copied.
  auto* copy = new TGeoDataObject(layer);
  copy->Assign(*layer->GetObject(12));
  EXPECT_EQ(copy->Title(), Title(12));
  EXPECT_EQ(copy->Count(), 2 + 12 % 5);

  // Saving what was read gives the same records back.
  TGlobeLayer* again = globe->AddLayer("again");
  again->LoadFromBytes(layer->SaveToBytes());
  EXPECT_EQ(again->GetObject(0)->Title(), Title(0));
  EXPECT_EQ(again->FindObjectByTitle("renamed", nullptr)->Count(), before + 100);
}

TEST_F(LoadedObjectTest, ObjectsEndAloneOrWithTheLayerAndReadsAddUp) {
  const std::string bytes = SampleBytes();
  layer->LoadFromBytes(bytes);
  // One ends on its own, one is selected when the layer is emptied.
  layer->GetObject(3)->DeleteObject();
  EXPECT_EQ(layer->ObjectCount(), 79);
  layer->GetObject(5)->SetSelected(true);
  layer->ClearObjects();
  EXPECT_EQ(layer->ObjectCount(), 0);
  EXPECT_EQ(globe->SelectedObject(), nullptr);
  EXPECT_TRUE(globe->SelectionList().empty());

  // Read twice without emptying: both reads' objects stand, each with its extent.
  layer->LoadFromBytes(bytes);
  layer->LoadFromBytes(bytes);
  ExpectSample(*layer, 0);
  ExpectSample(*layer, 80);
  layer->DeleteLayer();
  layer = nullptr;
}

TEST_F(LoadedObjectTest, ObjectsMadeWhileALayerReadsOutliveIt) {
  const std::string bytes = SampleBytes();
  TGlobeLayer* other = globe->AddLayer("other");
  int made = 0;
  globe->OnObjectCreate = [&](TDuded3&, TGlobeObject* o) {
    if (o->Layer() != layer) return;
    // A handler that makes an object elsewhere for each one read.
    auto* mark = TGlobeObject::CreateObject<TGeoDataObject>(other, nullptr, ++made, "A mark made for a record that was read");
    mark->Add({made, made, 0});
  };
  layer->LoadFromBytes(bytes);
  globe->OnObjectCreate = nullptr;
  ASSERT_EQ(made, 80);
  layer->DeleteLayer();
  layer = nullptr;
  // The loaded layer is gone; what the handler made stays whole.
  ASSERT_EQ(other->ObjectCount(), 80);
  for (int i = 0; i < 80; ++i) {
    EXPECT_EQ(other->GetObject(i)->Title(), "A mark made for a record that was read");
    EXPECT_EQ(other->GetObject(i)->Get(0), (TGlobePoint{i + 1, i + 1, 0}));
  }
}

}  // namespace
}  // namespace skyloom::objtest
