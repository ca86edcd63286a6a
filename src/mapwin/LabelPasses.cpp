#include "mapwin/LabelPasses.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelOverlap.h"
#include "platform/DebugLog.h"

namespace skyloom {
namespace {

bool g_layoutPass = false;

constexpr std::int32_t ITEM_PASS_MAX_ALTITUDE = 30000000;

// The canvas draws into a one-pixel image for the scope: a measuring draw must not touch the picture.
class OffPictureTarget {
 public:
  explicit OffPictureTarget(TGlobeCanvas& canvas)
      : canvas_(canvas), previous_(canvas.Target()), image_(1, 1, QImage::Format_RGB32), painter_(&image_) {
    canvas_.SetTarget(&painter_);
  }
  ~OffPictureTarget() { canvas_.SetTarget(previous_); }
  OffPictureTarget(const OffPictureTarget&) = delete;
  OffPictureTarget& operator=(const OffPictureTarget&) = delete;

 private:
  TGlobeCanvas& canvas_;
  QPainter* previous_;
  QImage image_;
  QPainter painter_;
};

TGlobeObject* ObjectOf(TDuded3& globe, int li, int objectIndex) {
  if (li < 0 || li >= globe.LayerCount()) return nullptr;
  return globe.GetLayer(li)->GetObject(objectIndex);
}

bool ShowsTitles(const TGlobeObject& o) {
  return o.Presenter() && o.Presenter()->TitleAlignment() != TTitleAlignment::taNone;
}

bool Covers(const TGlobeObject& k, const TGlobeObject& other) {
  return LabelRectsOverlap(k.TitleRect, other.SymbolRect) || LabelRectsOverlap(k.TitleRect, other.TitleRect);
}

// Which objects' symbol or title rectangles reach into each cell of the screen. Whether any rectangle meets a
// title is all the item pass asks, so looking in the title's cells answers what the walk over every entry does.
class RectGrid {
 public:
  explicit RectGrid(const TDuded3& globe)
      : limit_(MARGIN_CELLS + std::max(globe.ClientWidth(), globe.ClientHeight()) / CELL) {}

  void Put(TGlobeObject* o) {
    std::vector<std::int64_t>& keys = keys_[o];
    for (const TGlobeRect* r : {&o->SymbolRect, &o->TitleRect})
      ForCells(*r, [&](std::int64_t key) {
        cells_[key].push_back(o);
        keys.push_back(key);
      });
  }
  void Remove(TGlobeObject* o) {
    auto it = keys_.find(o);
    if (it == keys_.end()) return;
    for (std::int64_t key : it->second) std::erase(cells_[key], o);
    keys_.erase(it);
  }
  template <typename Pred>
  bool Any(const TGlobeRect& r, Pred&& pred) {
    bool found = false;
    ForCells(r, [&](std::int64_t key) {
      if (found) return;
      const auto it = cells_.find(key);
      if (it == cells_.end()) return;
      for (TGlobeObject* o : it->second)
        if (pred(*o)) {
          found = true;
          return;
        }
    });
    return found;
  }

 private:
  static constexpr int CELL = 64;
  static constexpr int MARGIN_CELLS = 64;
  // Cells outside the limits fold onto the border ones, in Put and Any alike, so no meeting is lost.
  int Cell(int v) const { return std::clamp(v >= 0 ? v / CELL : -((-v + CELL - 1) / CELL), -MARGIN_CELLS, limit_); }
  template <typename F>
  void ForCells(const TGlobeRect& r, F&& f) const {
    if (IsEmptyLabelRect(r)) return;
    for (int cy = Cell(r.Top); cy <= Cell(r.Bottom); ++cy)
      for (int cx = Cell(r.Left); cx <= Cell(r.Right); ++cx) f((static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy));
  }
  int limit_;
  std::unordered_map<std::int64_t, std::vector<TGlobeObject*>> cells_;
  std::unordered_map<TGlobeObject*, std::vector<std::int64_t>> keys_;
};

void SetCode(TGlobeObject& o, int code) {
  std::string title = o.Title();
  title[TITLE_CODE_POS] = static_cast<char>('0' + code);
  o.SetTitle(title);
}

}  // namespace

bool LayoutPassRunning() { return g_layoutPass; }

LayoutPassScope::LayoutPassScope() : was_(g_layoutPass) { g_layoutPass = true; }
LayoutPassScope::~LayoutPassScope() { g_layoutPass = was_; }

int NextFlightLabelCode(int code) {
  switch (code) {
    case 9: return 4;
    case 4: return 6;
    case 6: return 7;
    case 7: return 8;
    case 8: return 5;
    case 5: return 2;
    case 2: return 3;
    case 3: return 0;
    default: return -1;
  }
}

int NextItemPresenterIndex(int alignment) {
  switch (static_cast<TTitleAlignment>(alignment)) {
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
}

void ArrangeFlightLabels(TDuded3& globe, TGlobeLayer& symbols) {
  LayoutPassScope layout;
  OffPictureTarget target(globe.Canvas());
  try {
    // The lists of the last paint belong to the view it drew; the pass measures the current one.
    const auto n = static_cast<std::size_t>(symbols.ObjectCount());
    TLabelBook& book = LabelBook(globe);
    book.Aircraft.assign(n, {});
    book.DrawnAircraft = 0;
    TGlobePresenter* presenter = symbols.GetPresenter(0);
    if (!presenter) return;
    // Only the first MAX_LABELLED_AIRCRAFT symbols drawn get labels, and the pass looks at nothing else: once
    // they are measured the rest of the layer (tens of thousands after every load) need not be projected. The
    // next paint records every symbol again.
    for (TGlobeObject* o : symbols.Objects()) {
      if (o->Hidden()) continue;
      presenter->RenderObject(*o);
      if (book.DrawnAircraft >= MAX_LABELLED_AIRCRAFT) break;
    }

    // The labelled symbols are fixed by now: a redraw of one of them changes no list entry.
    std::vector<TGlobeObject*> labelled;
    for (std::size_t k = 0; k < n; ++k) {
      const TLabelBook::TAircraft& entry = book.Aircraft[k];
      if (!entry.Drawn || !entry.Labelled) continue;
      TGlobeObject* o = ObjectOf(globe, entry.LayerIndex, static_cast<int>(k));
      if (o && !o->Hidden()) labelled.push_back(o);
    }
    for (TGlobeObject* o : labelled) {
      try {
        if (o->Title().size() <= TITLE_CODE_POS) continue;
        if (o->Title()[TITLE_CODE_POS] == '0') {
          SetCode(*o, 9);
          o->Render();
        }
        if (!ShowsTitles(*o)) continue;
        for (std::size_t j = 0; j < labelled.size();) {
          if (labelled[j] == o || !Covers(*o, *labelled[j])) {
            ++j;
            continue;
          }
          const int next = NextFlightLabelCode(o->Title()[TITLE_CODE_POS] - '0');
          if (next < 0) break;
          SetCode(*o, next);
          o->Render();
          j = 0;
        }
      } catch (const std::exception& e) {
        // This symbol keeps its label where it is; the others are still arranged.
        Log(std::string("avoid_overlap_airc entry ") + e.what());
      }
    }
  } catch (const std::exception& e) {
    Log(std::string("avoid_overlap_airc error ") + e.what());
  }
}

void ArrangeItemLabels(TDuded3& globe) {
  if (globe.Altitude() > ITEM_PASS_MAX_ALTITUDE) return;
  LayoutPassScope layout;
  OffPictureTarget target(globe.Canvas());
  try {
    struct Entry {
      TGlobeObject* object;
      TGlobeLayer* layer;
    };
    std::vector<Entry> entries;
    for (const TLabelBook::TItem& item : LabelBook(globe).Items) {
      const int li = item.LayerIndex;
      TGlobeLayer* layer = li >= 0 && li < globe.LayerCount() ? globe.GetLayer(li) : nullptr;
      TGlobeObject* o = layer ? layer->GetObject(item.ObjectIndex) : nullptr;
      entries.push_back({o, layer});
    }
    RectGrid grid(globe);
    for (const Entry& e : entries)
      if (e.object) {
        grid.Remove(e.object);
        grid.Put(e.object);
      }
    for (Entry& e : entries) {
      if (!e.object) continue;
      TGlobeObject& o = *e.object;
      const auto redraw = [&](TGlobePresenter* p) {
        o.SetPresenter(p);
        o.Render();
        grid.Remove(&o);
        grid.Put(&o);
      };
      if (!ShowsTitles(o)) {
        TGlobePresenter* first = e.layer->GetPresenter(1);
        if (!first) continue;
        redraw(first);
      }
      const auto covered = [&](TGlobeObject& other) { return &other != &o && Covers(o, other); };
      for (int moves = 0; moves < MAX_ITEM_MOVES && ShowsTitles(o) && grid.Any(o.TitleRect, covered); ++moves) {
        // An alignment outside the cycle or a presenter the layer lacks ends the walk as "none" would.
        const int next = NextItemPresenterIndex(static_cast<int>(o.Presenter()->TitleAlignment()));
        TGlobePresenter* p = next >= 0 ? e.layer->GetPresenter(next) : nullptr;
        if (!p) break;
        redraw(p);
      }
    }
  } catch (...) {
    // The titles stay where the pass left them.
  }
}

void MeasureItemLabels(TDuded3& globe, const std::vector<TGlobeLayer*>& itemLayers) {
  LabelBook(globe).Items.clear();
  OffPictureTarget target(globe.Canvas());
  for (TGlobeLayer* layer : itemLayers) {
    if (!layer) continue;
    layer->PrepareRender();
    layer->Render();
  }
}

void RunLabelPasses(TDuded3& globe, TGlobeLayer& symbols, const std::vector<TGlobeLayer*>& itemLayers, int itemPassRuns) {
  try {
    MeasureItemLabels(globe, itemLayers);
  } catch (const std::exception& e) {
    Log(std::string("Label measuring: ") + e.what());
  }
  ArrangeFlightLabels(globe, symbols);
  RefreshFlightSymbols(symbols);
  for (int i = 0; i < itemPassRuns; ++i) ArrangeItemLabels(globe);
}

}  // namespace skyloom
