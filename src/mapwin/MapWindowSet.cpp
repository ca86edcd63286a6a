/*
 * Owns the MDI map windows and connects them to the store, the selection, the lists' side and the
 * single pointer handler. CreateForm wires each TglobForm's hooks back to the set, puts the form
 * in forms_ and installs the shared DrawHost on its globe; FormClosing takes it out again. The
 * nested DrawHost and PointerSide adapters let symbols and the MapPointer reach the shared state,
 * and find a window by searching forms_ for its globe or view. Flight work goes through LayersOf,
 * and one pass over the store's in-flight records can place symbols in every window. Callbacks
 * check membership through IndexOf or Form, so they ignore windows that have already left the set.
 */
#include "mapwin/MapWindowSet.h"

#include <QFileInfo>
#include <QLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <random>

#include "flightdata/FlightSelection.h"
#include "flightdata/FlightStore.h"
#include "flightdata/Tfligmodu.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/FlightLabelMove.h"
#include "mapwin/FlightPlanRouteDrawing.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelPasses.h"
#include "mapwin/MapLayers.h"
#include "mapwin/InfoPanelWidgets.h"
#include "mapwin/MapListsSide.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "mapwin/TglobForm.h"
#include "platform/GeoUnits.h"
#include "refdata/PlaceName.h"
#include "platform/DebugLog.h"

namespace skyloom {

// What the aircraft symbols ask while they draw: the store's values, the shared selection, the lists' side
// and the shared colours.
class MapWindowSet::DrawHost : public StoreDrawHost {
 public:
  // The base answers from the store; set_ supplies the selection, the lists' side and the colours.
  explicit DrawHost(MapWindowSet& set) : StoreDrawHost(set.fligmodu_.Store), set_(set) {}

  // The window is found by globe identity; a globe that belongs to no window in the set counts as
  // arranged.
  bool LabelsArranged(const TDuded3& globe) const override {
    for (TglobForm* form : set_.forms_)
      if (&form->View().Globe() == &globe) return form->View().labelsArranged;
    return true;
  }
  int SelectedFlight() const override { return set_.selection_.Selected(); }
  int FollowedFlight() const override { return set_.selection_.Followed(); }
  int MonitorMode() const override { return set_.ListsSide().MonitorMode(); }
  std::string MonitoredAirportText() const override { return set_.ListsSide().MonitoredAirportText(); }
  int MonitoredAirportTag() const override { return set_.ListsSide().MonitoredAirportTag(); }
  bool HideSmallAirports() const override { return set_.hideSmallAirports_; }
  bool ShowAirlineFlights() const override { return set_.ListsSide().ShowAirlineFlights(); }
  bool ShowGeneralAviationFlights() const override { return set_.ListsSide().ShowGeneralAviationFlights(); }
  bool FlightPassesFilters(int lineIndex) override { return set_.ListsSide().FlightPassesFilters(lineIndex); }
  TColor NavaidLabelColor() const override { return Slot(MapColorSlot::NavaidLabels); }
  TColor AirportCircleColor() const override { return Slot(MapColorSlot::Airports); }
  TColor SelectedFlightColor() const override { return Slot(MapColorSlot::SelectedFlight); }
  TColor FollowedFlightColor() const override { return Slot(MapColorSlot::FollowedFlight); }
  TColor RouteLineColor() const override { return Slot(MapColorSlot::RouteLines); }

  // New symbols in every window take their codes from this one source, through BuildFlightSymbols,
  // CreateFlightSymbol and CreateFlightSymbols.
  LabelCodeSource codes;

 private:
  // Read from shared_ on each call, so a SetColorScheme change shows without rebuilding the host.
  TColor Slot(MapColorSlot slot) const { return set_.shared_.colors.Slot(slot); }
  MapWindowSet& set_;
};

// What the pointer of a window asks of the others: the active window, the panels of every window, the shared
// selection and the lists' side.
class MapWindowSet::PointerSide : public PointerHost {
 public:
  explicit PointerSide(MapWindowSet& set) : set_(set) {}

  // Compared by address, so only the active window's own view matches.
  bool IsActiveView(const MapView& view) const override {
    const TglobForm* form = set_.ActiveForm();
    return form && &form->View() == &view;
  }
  void HideInfoPanels() override { set_.HideInfoPanels(); }
  void ApplyInfoPanel(MapView& view, const InfoPanel& panel) override {
    if (TglobForm* form = FormOf(view)) {
      skyloom::ApplyInfoPanel(*form, panel);
      // Started after the panel is applied, so the 100 ms tick set in CreateForm can check the
      // panel's time-out.
      form->Timer1.start();
    }
  }
  InfoPanelKind ShownPanel(const MapView& view) const override {
    const TglobForm* form = FormOf(view);
    return form ? ShownInfoPanel(*form) : InfoPanelKind::None;
  }
  int SelectedFlight() const override { return set_.selection_.Selected(); }
  void SelectFlight(int line) override { set_.selection_.Select(line); }
  int LineIndexOfSymbol(MapView& view, int symbolIndex) const override {
    return skyloom::LineIndexOfSymbol(*view.Globe().GetLayer(LAYER_FLIGHTS), symbolIndex);
  }
  void ShowStatus(MapView& view, const PointerStatus& status) override {
    // The status bytes are taken as Latin-1.
    if (TglobForm* form = FormOf(view)) form->Label3->setText(QString::fromLatin1(status.text.c_str()));
    // Forwarded even when the view has no window in the set; nothing happens if no handler is set.
    if (set_.OnElevationClass) set_.OnElevationClass(status.elevationClass);
  }
  void OpenFlightMenu(MapView& view, int line, int x, int y) override {
    // The pointer position is in globe widget coordinates and is mapped to screen coordinates for
    // the menu.
    if (TglobForm* form = FormOf(view)) set_.ListsSide().OpenFlightMenu(line, form->Globe->mapToGlobal(QPoint(x, y)));
  }
  void OpenMapMenu(MapView& view, int x, int y) override {
    TglobForm* form = FormOf(view);
    if (form && set_.OpenMapMenu) set_.OpenMapMenu(*form, form->Globe->mapToGlobal(QPoint(x, y)));
  }
  void MoveHoveredFlightLabel(MapView& view, int x, int y) override {
    TDuded3& globe = view.Globe();
    // A negative hoveredFlightSymbol means no flight is hovered; a repaint is asked for only when
    // MoveFlightLabel reports a move.
    if (view.hoveredFlightSymbol >= 0 &&
        MoveFlightLabel(globe, *globe.GetLayer(LAYER_FLIGHTS), view.hoveredFlightSymbol, x, y))
      globe.Invalidate();
  }
  void DragEnded(MapView& view) override {
    if (TglobForm* form = FormOf(view)) {
      // After a drag the window's labels are arranged again before the full redraw.
      set_.ArrangeFlightLabels(*form);
      view.Globe().Redraw();
    }
  }

 private:
  // Returns nullptr for a view whose window has left forms_, so each hook that uses it does
  // nothing.
  TglobForm* FormOf(const MapView& view) const {
    for (TglobForm* form : set_.forms_)
      if (&form->View() == &view) return form;
    return nullptr;
  }
  MapWindowSet& set_;
};

MapWindowSet::MapWindowSet(Tfligmodu& fligmodu, FlightSelection& selection, std::string home, QMdiArea* mdi,
                           QObject* parent)
    : QObject(parent), fligmodu_(fligmodu), selection_(selection), home_(std::move(home)), mdi_(mdi) {
  // globe1_ must exist and be filled before anything calls ReferenceLookup, which builds its
  // lookup over it.
  globe1_ = std::make_unique<TDuded3>();
  globe1_->SetClientSize(25, 27);
  CreateReferenceGlobe(*globe1_, home_);
  drawHost_ = std::make_unique<DrawHost>(*this);
  // pointerSide_ is created before pointer_, which keeps a reference to it.
  pointerSide_ = std::make_unique<PointerSide>(*this);
  pointer_ = std::make_unique<MapPointer>(*pointerSide_, &ReferenceLookup());
  pointer_->store = &fligmodu_.Store;
  // Any selection change repaints every window; the token is kept so the destructor can
  // unsubscribe.
  selectionToken_ = selection_.Subscribe([this](FlightSelection::Change) { RepaintMapWindows(); });
  // Without an MDI area, ActiveForm falls back to lastActive_ and the newest window.
  if (mdi_) connect(mdi_, &QMdiArea::subWindowActivated, this, &MapWindowSet::SubWindowActivated);
}

ReferenceGlobeLookup& MapWindowSet::ReferenceLookup() {
  // Built on first use over globe1_ and home_.
  if (!referenceLookup_) referenceLookup_ = std::make_unique<ReferenceGlobeLookup>(*globe1_, home_);
  return *referenceLookup_;
}

MapWindowSet::~MapWindowSet() {
  // Unsubscribed first, because the lambda captures this and must not run once the set is gone.
  selection_.Unsubscribe(selectionToken_);
  if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
  // Windows still open outlive the set only as widgets: they must not call back.
  // Windows still open go with the set: their views share its state.
  const std::vector<TglobForm*> forms = forms_;
  // forms_ is emptied before the deletions, so any look-up by IndexOf or FormOf during them finds
  // nothing.
  forms_.clear();
  for (TglobForm* form : forms) {
    form->OnCloseQuery = nullptr;
    form->OnHistoryChanged = nullptr;
    form->LabelPasses = nullptr;
    form->OnPointerMove = nullptr;
    form->OnPointerDown = nullptr;
    form->OnPointerUp = nullptr;
    // The host belongs to this set and is destroyed with it, so globes must stop pointing at it.
    SetFlightDrawHost(*form->Globe, nullptr);
    // Deleting the MDI sub-window also deletes the form, which is its child widget.
    delete form->parentWidget();
  }
}

IFlightDrawHost& MapWindowSet::DrawHostOf() const { return *drawHost_; }

void MapWindowSet::SetListsSide(MapListsSide* side) { side_ = side; }

// With no side set, the default lists' side answers.
MapListsSide& MapWindowSet::ListsSide() const { return side_ ? *side_ : DefaultMapListsSide(); }

TglobForm* MapWindowSet::Form(int i) const {
  // An out-of-range index gives nullptr, so every per-window MapLink call ignores a bad index.
  return i >= 0 && i < Count() ? forms_[static_cast<std::size_t>(i)] : nullptr;
}

QMdiSubWindow* MapWindowSet::SubWindow(int i) const {
  TglobForm* form = Form(i);
  return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

int MapWindowSet::IndexOf(const TglobForm* form) const {
  for (int i = 0; i < Count(); ++i)
    if (forms_[static_cast<std::size_t>(i)] == form) return i;
  return -1;
}

TglobForm* MapWindowSet::ActiveForm() const {
  // Preference order: the MDI area's active child if it is one of ours, then lastActive_ if still
  // in the set, then the newest window, otherwise nullptr.
  if (mdi_) {
    if (QMdiSubWindow* sub = mdi_->activeSubWindow()) {
      auto* form = qobject_cast<TglobForm*>(sub->widget());
      if (IndexOf(form) >= 0) return form;
    }
  }
  if (lastActive_ && IndexOf(lastActive_) >= 0) return lastActive_;
  return forms_.empty() ? nullptr : forms_.back();
}

MapView* MapWindowSet::ActiveView() const {
  TglobForm* form = ActiveForm();
  return form ? &form->View() : nullptr;
}

// A missing window gives -1, which becomes 0.
int MapWindowSet::ActiveMapWindow() const { return std::max(0, IndexOf(ActiveForm())); }

void MapWindowSet::Activate(int i) {
  // SubWindow is null for a bad index, so mdi_ is only touched when a window exists.
  if (QMdiSubWindow* sub = SubWindow(i)) mdi_->setActiveSubWindow(sub);
}

TglobForm* MapWindowSet::CreateForm() {
  auto* form = new TglobForm(home_, shared_);
  // The form itself is not deleted on close; its sub-window is, and the form goes with it, after
  // OnCloseQuery has removed it from the set.
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  QMdiSubWindow* sub = mdi_->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(form->windowTitle());
  form->OnCloseQuery = [this](TglobForm& f) { FormClosing(f); };
  form->OnHistoryChanged = [this](TglobForm& f) {
    // Only the active window's history changes are reported.
    if (&f == ActiveForm()) emit HistoryChanged(&f);
  };
  form->LabelPasses = [this](TglobForm& f, int itemPassRuns) { RunLabelPasses(f, itemPassRuns); };
  form->DrawFlightPlanRoutes = [this](TDuded3& globe) { skyloom::DrawFlightPlanRoutes(globe, fligmodu_.Routes); };
  // "Map Center: " and the place at the view's centre, from the reference globe's layers.
  form->PlaceNameAt = [this](double lon, double lat) {
    // Decimal degrees are converted to globe units at elevation 0.
    return skyloom::PlaceNameAt(ReferenceLookup(), GUPoint{DecimalDegreesToGU(lon), DecimalDegreesToGU(lat), 0});
  };
  form->OnPointerMove = [this](TglobForm& f, unsigned shift, int x, int y) { PointerMoved(f, shift, x, y); };
  form->OnPointerDown = [this](TglobForm& f, TGlobeMouseButton b, unsigned shift, int x, int y) {
    PointerDown(f, b, shift, x, y);
  };
  form->OnPointerUp = [this](TglobForm& f, TGlobeMouseButton b, unsigned shift, int x, int y) {
    PointerUp(f, b, shift, x, y);
  };
  // The panel time-out is measured on the shared clock; the timer only looks at it now and then.
  form->Timer1.setInterval(100);
  // The form is the connection's context, so the connection ends with the form; the IndexOf check
  // skips ticks once the form has left the set.
  connect(&form->Timer1, &QTimer::timeout, form, [this, form] {
    if (IndexOf(form) >= 0) pointer_->Timer1Timer(form->View());
  });
  // A change in any window's panel memos hides the panels in all windows.
  WatchPanelMemos(*form, [this] { HideInfoPanels(); });
  // Pushed before BuildFlightSymbols, because that calls RemoveAllFlightSymbols(IndexOf(&form)),
  // which needs a valid index.
  forms_.push_back(form);
  // From the first window's creation on, the store answers map indexes.
  fligmodu_.Store.SetMapWindowOpen(true);
  // The layers must exist before the draw host and symbols, because LayersOf reads the flights
  // layer.
  form->View().CreateLayers();
  // Every window's aircraft ask the set's host (selection, filters, colours).
  SetFlightDrawHost(*form->Globe, drawHost_.get());
  // New windows take the legend last given to SetFlightLegend.
  form->SetFlightLegend(legend_[0], legend_[1], legend_[2], legendThird_);
  BuildFlightSymbols(*form);
  return form;
}

TglobForm* MapWindowSet::OpenMapWindow(const std::string& mapFile) {
  TglobForm* form = CreateForm();
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  // Sized before the set-up is applied: the set-up rescales the view to the canvas.
  if (Count() == 1)
    sub->showMaximized();
  else
    sub->show();
  // Example: a 900x600 viewport gives a 600x400 window, and each side is at least 320x240.
  if (!sub->isMaximized() && (sub->width() < 320 || sub->height() < 240)) {
    // A window beside others that are not maximised comes up at its size hint, too small to hold a map.
    const QSize area = mdi_->viewport()->size();
    sub->resize(std::max(320, area.width() * 2 / 3), std::max(240, area.height() * 2 / 3));
  }
  if (form->layout()) form->layout()->activate();
  // If the layout has not yet sized the globe, the viewport minus 60 pixels of height is used;
  // 1000x700 gives 1000x640.
  if (form->Globe->ClientWidth() <= 1 || form->Globe->ClientHeight() <= 1) {
    const QSize area = mdi_->viewport()->size();
    form->Globe->SetClientSize(std::max(area.width(), 320), std::max(area.height() - 60, 240));
  }
  const MapSetupResult result = form->View().Open(mapFile);
  if (!result.ok()) {
    // Only an unreadable file falls back to the world view; other failures are logged with the
    // line, and the view is left as Open left it.
    if (result.status != MapSetupResult::Status::Unreadable)
      Log("Map file '" + mapFile + "' stopped at line " + std::to_string(result.line));
    else
      SetupWorldView(*form);
  }
  UpdateMapCaption(*form);
  // Only the first window pushes the first history entry.
  if (!historyStarted_) {
    // Start-up has created the first map window: the view history records from now on.
    historyStarted_ = true;
    shared_.historyRecording = true;
    form->View().PushViewHistory();
  }
  // Placed after the map set-up, so symbols sit on the final view.
  UpdateFlightSymbols(IndexOf(form));
  // Recorded before activation, so ActiveForm can return this window even when the MDI area
  // reports no active child.
  lastActive_ = form;
  mdi_->setActiveSubWindow(sub);
  emit WindowsChanged();
  emit FormActivated(form);
  return form;
}

// home_ ends with "/", so the path joins without a separator.
TglobForm* MapWindowSet::OpenStartMap() { return OpenMapWindow(home_ + "map/USA.ml3"); }

void MapWindowSet::SetupWorldView(TglobForm& form) {
  MapView& view = form.View();
  TDuded3& globe = view.Globe();
  // A world view has world, lakes and rivers visible, countries only when their file has objects,
  // and zoom 0; the empty file name makes the caption "World".
  for (int layer : {LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS}) globe.GetLayer(layer)->SetVisible(true);
  if (LayerFileHasObjects(home_, LAYER_COUNTRIES)) view.ToggleLayer(LAYER_COUNTRIES);
  globe.SetZoom(0);
  view.mapFileName.clear();
}

void MapWindowSet::UpdateMapCaption(TglobForm& form) {
  const std::string& file = form.View().mapFileName;
  // Only the file name part is shown: a path ending in map/USA.ml3 gives "USA.ml3".
  const QString caption = file.empty() ? QStringLiteral("World") : QFileInfo(QString::fromStdString(file)).fileName();
  form.setWindowTitle(caption);
  if (QWidget* sub = form.parentWidget()) sub->setWindowTitle(caption);
  emit WindowsChanged();
}

void MapWindowSet::FormClosing(TglobForm& form) {
  const int i = IndexOf(&form);
  // Forms not in the set are ignored, so a repeated close query does nothing.
  if (i < 0) return;
  forms_.erase(forms_.begin() + i);
  if (lastActive_ == &form) lastActive_ = nullptr;
  // After the last window has closed the store has no map indexes.
  if (forms_.empty()) fligmodu_.Store.SetMapWindowOpen(false);
  emit WindowsChanged();
  // The window that is active after the removal is announced, so the main controls follow it.
  if (TglobForm* active = ActiveForm()) emit FormActivated(active);
}

void MapWindowSet::CloseActive() {
  if (TglobForm* form = ActiveForm()) {
    if (QWidget* sub = form->parentWidget()) sub->close();
  }
}

void MapWindowSet::CloseAll() {
  // A copy, because each close runs FormClosing, which erases from forms_ during the loop.
  const std::vector<TglobForm*> forms = forms_;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    // The QPointer turns null if the form is deleted, and the close below checks it.
    QPointer<TglobForm> form = *it;
    try {
      if (BeforeCloseAll) BeforeCloseAll(*form);
      if (form && form->parentWidget()) form->parentWidget()->close();
    } catch (const std::exception& e) {
      // One failing window is logged and the loop moves on to the others.
      Log(std::string("Error closing MDIChildren ") + e.what());
    }
  }
}

void MapWindowSet::SubWindowActivated(QMdiSubWindow* sub) {
  // A null sub-window, which the MDI area reports when no child is active, leaves lastActive_ as
  // it was.
  if (!sub) return;
  auto* form = qobject_cast<TglobForm*>(sub->widget());
  if (IndexOf(form) < 0) return;
  lastActive_ = form;
  emit FormActivated(form);
}

void MapWindowSet::SetHideSmallAirports(bool hide) {
  hideSmallAirports_ = hide;
  // Only the active window's labels are rearranged; all windows repaint.
  if (TglobForm* form = ActiveForm()) ArrangeFlightLabels(*form);
  RepaintMapWindows();
}

void MapWindowSet::SetColorScheme(MapColorScheme scheme) {
  shared_.colors.ApplyColorScheme(scheme);
  for (TglobForm* form : forms_) form->View().Recolor();
}

void MapWindowSet::AutoRotateTick() {
  for (TglobForm* form : forms_) form->View().AutoRotateTick();
}

FlightLayers MapWindowSet::LayersOf(TglobForm& form) {
  TDuded3& globe = form.View().Globe();
  return {globe, *globe.GetLayer(LAYER_FLIGHTS), globe.GetLayer(LAYER_ROUTES)};
}

void MapWindowSet::BuildFlightSymbols(TglobForm& form) {
  const FlightLayers layers = LayersOf(form);
  // The batch gathers repaint requests until the end of scope.
  TGlobeUpdateBatch batch(&layers.globe);
  RemoveAllFlightSymbols(IndexOf(&form));
  const FlightStore& store = fligmodu_.Store;
  for (int i = 0; i < store.Count(); ++i)
    if (store.State(i) == "A") AddFlightSymbol(layers, i, drawHost_->codes.Next());
  FreeSpareFlightSymbols(layers);
  PlaceFlights(form);
}

void MapWindowSet::PlaceFlights(TglobForm& form) { PlaceFlightsIn({&form}); }

void MapWindowSet::PlaceFlightsIn(const std::vector<TglobForm*>& forms) {
  std::vector<FlightLayers> layers;
  // One repaint request per window for the whole run instead of a few per symbol.
  std::vector<std::unique_ptr<TGlobeUpdateBatch>> batches;
  for (TglobForm* form : forms) {
    layers.push_back(LayersOf(*form));
    batches.push_back(std::make_unique<TGlobeUpdateBatch>(&layers.back().globe));
  }
  const FlightStore& store = fligmodu_.Store;
  FlightPlacement placement;
  int k = 0;
  for (int i = 0; i < store.Count(); ++i) {
    if (store.State(i) != "A") continue;
    const int mapIndex = store.MapIndex(i);
    PrepareFlightPlacement(placement, store, i);
    // A record with a map index uses it; otherwise it uses k, the count of in-flight records
    // before it, so the third such record gets symbol 2.
    const int symbol = mapIndex >= 0 ? mapIndex : k;
    for (const FlightLayers& l : layers) ApplyFlightPlacement(l, placement, symbol);
    ++k;
  }
  // Positions have moved, so every window's labels count as unarranged.
  for (TglobForm* form : forms) form->View().labelsArranged = false;
}

void MapWindowSet::PlaceFlight(int lineIndex) {
  const FlightStore& store = fligmodu_.Store;
  if (lineIndex < 0 || lineIndex >= store.Count()) return;
  const int mapIndex = store.MapIndex(lineIndex);
  // A record without a map index has no symbol to place.
  if (mapIndex < 0) return;
  for (TglobForm* form : forms_) PlaceFlightSymbol(LayersOf(*form), store, lineIndex, mapIndex);
}

void MapWindowSet::PlaceAllFlights() { PlaceFlightsIn(forms_); }

void MapWindowSet::RemoveAllFlightSymbols(int window) {
  TglobForm* form = Form(window);
  if (!form) return;
  const FlightLayers layers = LayersOf(*form);
  TGlobeUpdateBatch batch(&layers.globe);
  skyloom::RemoveAllFlightSymbols(layers);
}

void MapWindowSet::CreateFlightSymbol(int window, int lineIndex) {
  if (TglobForm* form = Form(window)) AddFlightSymbol(LayersOf(*form), lineIndex, drawHost_->codes.Next());
}

void MapWindowSet::CreateFlightSymbols(int window, const std::vector<int>& lineIndexes) {
  TglobForm* form = Form(window);
  if (!form) return;
  const FlightLayers layers = LayersOf(*form);
  AddFlightSymbols(layers, lineIndexes, drawHost_->codes);
  // The symbols of this load are all made: what the last one left beyond them is not needed.
  FreeSpareFlightSymbols(layers);
}

void MapWindowSet::SetTrack(int window, int mapIndex, const std::vector<TrackPoint>& points) {
  if (TglobForm* form = Form(window)) SetFlightTrack(LayersOf(*form), mapIndex, points);
}

std::vector<TrackPoint> MapWindowSet::TrackPoints(int window, int mapIndex) {
  TglobForm* form = Form(window);
  return form ? FlightTrackPoints(LayersOf(*form), mapIndex) : std::vector<TrackPoint>{};
}

void MapWindowSet::UpdateFlightSymbols(int window) {
  TglobForm* form = Form(window);
  if (!form) return;
  PlaceFlights(*form);
  form->View().Globe().Redraw();
}

void MapWindowSet::UpdateAllFlightSymbols() {
  PlaceFlightsIn(forms_);
  for (TglobForm* form : forms_) form->View().Globe().Redraw();
}

int MapWindowSet::LineIndexOfSymbol(int symbolIndex) const {
  TglobForm* form = ActiveForm();
  // Looked up in the active window only; -1 with no window.
  return form ? skyloom::LineIndexOfSymbol(*form->View().Globe().GetLayer(LAYER_FLIGHTS), symbolIndex) : -1;
}

bool MapWindowSet::Minimised(const TglobForm& form) const {
  const QWidget* sub = form.parentWidget();
  const QWidget* main = mdi_ ? mdi_->window() : nullptr;
  // The window counts as minimised if the form, its sub-window or the main window is minimised.
  return form.isMinimized() || (sub && sub->isMinimized()) || (main && main->isMinimized());
}

std::vector<TGlobeLayer*> MapWindowSet::ItemLayers(TglobForm& form) {
  TDuded3& globe = form.View().Globe();
  std::vector<TGlobeLayer*> layers;
  // Only visible item layers take part in the label passes.
  for (int i : {LAYER_FIXES, LAYER_VORS, LAYER_NDBS, LAYER_AIRPORTS})
    if (globe.GetLayer(i)->Visible()) layers.push_back(globe.GetLayer(i));
  return layers;
}

void MapWindowSet::RunLabelPasses(TglobForm& form, int itemPassRuns) {
  // Passes are skipped while minimised, but the redraw is still requested.
  if (!Minimised(form)) {
    TDuded3& globe = form.View().Globe();
    skyloom::RunLabelPasses(globe, *globe.GetLayer(LAYER_FLIGHTS), ItemLayers(form), itemPassRuns);
  }
  // The labels are drawn by the next paint, now that they are arranged.
  form.View().Globe().Redraw();
}

void MapWindowSet::ArrangeFlightLabels(TglobForm& form) {
  form.View().labelsArranged = false;
  TDuded3& globe = form.View().Globe();
  // Arranging is skipped while minimised; the symbols are refreshed either way.
  if (!Minimised(form)) skyloom::ArrangeFlightLabels(globe, *globe.GetLayer(LAYER_FLIGHTS));
  RefreshFlightSymbols(*globe.GetLayer(LAYER_FLIGHTS));
}

void MapWindowSet::AvoidFlightLabelOverlap() {
  for (TglobForm* form : forms_) {
    MapView& view = form->View();
    TDuded3& globe = view.Globe();
    TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
    view.labelsArranged = false;
    RefreshFlightSymbols(symbols);
    if (!Minimised(*form)) {
      // Item labels are measured before the flight labels move around them, then item labels are
      // arranged twice after the flight symbols are refreshed.
      MeasureItemLabels(globe, ItemLayers(*form));
      skyloom::ArrangeFlightLabels(globe, symbols);
      RefreshFlightSymbols(symbols);
      ArrangeItemLabels(globe);
      ArrangeItemLabels(globe);
    }
    // Set even for a minimised window, so its DrawHost reports the labels as arranged.
    view.labelsArranged = true;
    globe.Redraw();
  }
}

void MapWindowSet::PointerMoved(TglobForm& form, unsigned shift, int x, int y) {
  pointer_->GlobeMouseMove(form.View(), shift, x, y);
}

void MapWindowSet::PointerDown(TglobForm& form, TGlobeMouseButton button, unsigned shift, int x, int y) {
  pointer_->GlobeMouseDown(form.View(), button, shift, x, y);
}

void MapWindowSet::PointerUp(TglobForm& form, TGlobeMouseButton button, unsigned shift, int x, int y) {
  pointer_->GlobeMouseUp(form.View(), button, shift, x, y);
}

void MapWindowSet::HideInfoPanels() {
  for (TglobForm* form : forms_) {
    // Every window's Timer1 and panel timer stop, not only the one under the pointer.
    form->Timer1.stop();
    form->View().PanelTimer().Stop();
    HideInfoPanelWidgets(*form);
  }
}

void MapWindowSet::CenterOnFlightSymbol(int window, int mapIndex) {
  TglobForm* form = Form(window);
  if (!form) return;
  TGlobeLayer& layer = *form->View().Globe().GetLayer(LAYER_FLIGHTS);
  // The index is checked against the flights layer of this window.
  if (mapIndex < 0 || mapIndex >= layer.ObjectCount()) return;
  // The symbol's first point is used as its position.
  const TGlobePoint p = layer.GetObject(mapIndex)->Get(0);
  form->View().Globe().CenterOnLL(p.Long, p.Lat);
}

void MapWindowSet::RepaintMapWindows() {
  for (TglobForm* form : forms_) form->View().Globe().Redraw();
}

void MapWindowSet::ArrangeFlightLabels() {
  for (TglobForm* form : forms_) {
    // Unlike the per-window overload, this only marks each window unarranged and asks for a
    // repaint; it does not move any labels.
    form->View().labelsArranged = false;
    form->Globe->Invalidate();
  }
}

void MapWindowSet::SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                                   bool showThird) {
  // Kept so that windows opened later show the same legend.
  legend_[0] = first;
  legend_[1] = second;
  legend_[2] = third;
  legendThird_ = showThird;
  for (TglobForm* form : forms_) form->SetFlightLegend(first, second, third, showThird);
}

void MapWindowSet::MarkSelectedSymbol(int mapIndex) {
  for (TglobForm* form : forms_)
    if (TGlobeObject* symbol = form->View().Globe().GetLayer(LAYER_FLIGHTS)->GetObject(mapIndex)) symbol->Changed();
  RepaintMapWindows();
}

void MapWindowSet::CenterOnSymbol(int mapIndex) {
  if (TglobForm* form = ActiveForm()) CenterOnFlightSymbol(IndexOf(form), mapIndex);
}

void MapWindowSet::ShowSymbolInfo(int mapIndex) {
  TglobForm* form = ActiveForm();
  if (!form) return;
  TGlobeLayer& layer = *form->View().Globe().GetLayer(LAYER_FLIGHTS);
  if (mapIndex < 0 || mapIndex >= layer.ObjectCount()) return;
  // The hover state is set as if the pointer were over the symbol, so ShowInfoPanel shows that
  // flight.
  form->View().hoveredObject = layer.GetObject(mapIndex);
  form->View().hoveredLayer = LAYER_FLIGHTS;
  form->View().hoveredFlightSymbol = mapIndex;
  // Panels in every window are hidden before the one panel is shown; its time-out then starts
  // again.
  HideInfoPanels();
  pointer_->ShowInfoPanel(form->View());
  form->View().PanelTimer().Restart();
}

void MapWindowSet::CenterOnPosition(int lon, int lat) {
  // The values go straight to CenterOnLL of the active window.
  if (TglobForm* form = ActiveForm()) form->View().Globe().CenterOnLL(lon, lat);
}

void MapWindowSet::RefreshActiveFlightSymbols() {
  TglobForm* form = ActiveForm();
  if (!form) return;
  // The active window's labels are arranged, then it is fully redrawn.
  ArrangeFlightLabels(*form);
  form->View().Globe().Redraw();
}

}  // namespace skyloom
