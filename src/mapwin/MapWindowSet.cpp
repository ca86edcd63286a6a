#include "mapwin/MapWindowSet.h"

#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <random>

#include "flightdata/FlightSelection.h"
#include "flightdata/Tfligmodu.h"
#include "globe/GlobeLayer.h"
#include "globe/GlobeObject.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapListsSide.h"
#include "mapwin/TglobForm.h"
#include "platform/DebugLog.h"

namespace skyloom {

// What the aircraft symbols ask while they draw: the store's values, the shared selection, the lists' side
// and the shared colours.
class MapWindowSet::DrawHost : public StoreDrawHost {
 public:
  explicit DrawHost(MapWindowSet& set) : StoreDrawHost(set.fligmodu_.Store), set_(set) {}

  // Until the flight layer arranges labels, the symbols are drawn as they are placed.
  bool LabelsArranged(const TDuded3&) const override { return true; }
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

  LabelCodeSource codes;

 private:
  TColor Slot(MapColorSlot slot) const { return set_.shared_.colors.Slot(slot); }
  MapWindowSet& set_;
};

MapWindowSet::MapWindowSet(Tfligmodu& fligmodu, FlightSelection& selection, std::string home, QMdiArea* mdi,
                           QObject* parent)
    : QObject(parent), fligmodu_(fligmodu), selection_(selection), home_(std::move(home)), mdi_(mdi) {
  globe1_ = std::make_unique<TDuded3>();
  globe1_->SetClientSize(25, 27);
  CreateReferenceGlobe(*globe1_, home_);
  drawHost_ = std::make_unique<DrawHost>(*this);
  // One host per process until each globe carries its own.
  SetFlightDrawHost(drawHost_.get());
  selectionToken_ = selection_.Subscribe([this](FlightSelection::Change) { RepaintMapWindows(); });
  if (mdi_) connect(mdi_, &QMdiArea::subWindowActivated, this, &MapWindowSet::SubWindowActivated);
}

MapWindowSet::~MapWindowSet() {
  selection_.Unsubscribe(selectionToken_);
  if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
  // Windows still open outlive the set only as widgets: they must not call back.
  // Windows still open go with the set: their views share its state.
  const std::vector<TglobForm*> forms = forms_;
  forms_.clear();
  for (TglobForm* form : forms) {
    form->OnCloseQuery = nullptr;
    form->OnHistoryChanged = nullptr;
    form->LabelPasses = nullptr;
    delete form->parentWidget();
  }
  SetFlightDrawHost(nullptr);
}

void MapWindowSet::SetListsSide(MapListsSide* side) { side_ = side; }

MapListsSide& MapWindowSet::ListsSide() const { return side_ ? *side_ : DefaultMapListsSide(); }

TglobForm* MapWindowSet::Form(int i) const {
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

int MapWindowSet::ActiveMapWindow() const { return std::max(0, IndexOf(ActiveForm())); }

void MapWindowSet::Activate(int i) {
  if (QMdiSubWindow* sub = SubWindow(i)) mdi_->setActiveSubWindow(sub);
}

TglobForm* MapWindowSet::CreateForm() {
  auto* form = new TglobForm(home_, shared_);
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  QMdiSubWindow* sub = mdi_->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(form->windowTitle());
  form->OnCloseQuery = [this](TglobForm& f) { FormClosing(f); };
  form->OnHistoryChanged = [this](TglobForm& f) {
    if (&f == ActiveForm()) emit HistoryChanged(&f);
  };
  form->LabelPasses = [](TglobForm& f, int) {
    // The flight layer's label arrangement comes later; the symbols need only a repaint.
    f.Globe->Invalidate();
  };
  forms_.push_back(form);
  // From the first window's creation on, the store answers map indexes.
  fligmodu_.Store.SetMapWindowOpen(true);
  form->View().CreateLayers();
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
  if (form->layout()) form->layout()->activate();
  if (form->Globe->ClientWidth() <= 1 || form->Globe->ClientHeight() <= 1) {
    const QSize area = mdi_->viewport()->size();
    form->Globe->SetClientSize(std::max(area.width(), 320), std::max(area.height() - 60, 240));
  }
  const MapSetupResult result = form->View().Open(mapFile);
  if (!result.ok()) {
    if (result.status != MapSetupResult::Status::Unreadable)
      Log("Map file '" + mapFile + "' stopped at line " + std::to_string(result.line));
    else
      SetupWorldView(*form);
  }
  UpdateMapCaption(*form);
  if (!historyStarted_) {
    // Start-up has created the first map window: the view history records from now on.
    historyStarted_ = true;
    shared_.historyRecording = true;
    form->View().PushViewHistory();
  }
  UpdateFlightSymbols(IndexOf(form));
  lastActive_ = form;
  mdi_->setActiveSubWindow(sub);
  emit WindowsChanged();
  emit FormActivated(form);
  return form;
}

TglobForm* MapWindowSet::OpenStartMap() { return OpenMapWindow(home_ + "map/USA.ml3"); }

void MapWindowSet::SetupWorldView(TglobForm& form) {
  MapView& view = form.View();
  TDuded3& globe = view.Globe();
  for (int layer : {LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS}) globe.GetLayer(layer)->SetVisible(true);
  if (LayerFileHasObjects(home_, LAYER_COUNTRIES)) view.ToggleLayer(LAYER_COUNTRIES);
  globe.SetZoom(0);
  view.mapFileName.clear();
}

void MapWindowSet::UpdateMapCaption(TglobForm& form) {
  const std::string& file = form.View().mapFileName;
  const QString caption = file.empty() ? QStringLiteral("World") : QFileInfo(QString::fromStdString(file)).fileName();
  form.setWindowTitle(caption);
  if (QWidget* sub = form.parentWidget()) sub->setWindowTitle(caption);
  emit WindowsChanged();
}

void MapWindowSet::FormClosing(TglobForm& form) {
  const int i = IndexOf(&form);
  if (i < 0) return;
  forms_.erase(forms_.begin() + i);
  std::erase(symbolsPending_, &form);
  if (lastActive_ == &form) lastActive_ = nullptr;
  // After the last window has closed the store has no map indexes.
  if (forms_.empty()) fligmodu_.Store.SetMapWindowOpen(false);
  emit WindowsChanged();
  if (TglobForm* active = ActiveForm()) emit FormActivated(active);
}

void MapWindowSet::CloseActive() {
  if (TglobForm* form = ActiveForm()) {
    if (QWidget* sub = form->parentWidget()) sub->close();
  }
}

void MapWindowSet::CloseAll() {
  const std::vector<TglobForm*> forms = forms_;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    QPointer<TglobForm> form = *it;
    try {
      if (BeforeCloseAll) BeforeCloseAll(*form);
      if (form && form->parentWidget()) form->parentWidget()->close();
    } catch (const std::exception& e) {
      Log(std::string("Error closing MDIChildren ") + e.what());
    }
  }
}

void MapWindowSet::SubWindowActivated(QMdiSubWindow* sub) {
  if (!sub) return;
  auto* form = qobject_cast<TglobForm*>(sub->widget());
  if (IndexOf(form) < 0) return;
  lastActive_ = form;
  emit FormActivated(form);
}

void MapWindowSet::SetHideSmallAirports(bool hide) {
  hideSmallAirports_ = hide;
  if (TglobForm* form = ActiveForm()) form->View().labelsArranged = false;
  ArrangeFlightLabels();
  RepaintMapWindows();
}

void MapWindowSet::SetColorScheme(MapColorScheme scheme) {
  shared_.colors.ApplyColorScheme(scheme);
  for (TglobForm* form : forms_) form->View().Recolor();
}

void MapWindowSet::AutoRotateTick() {
  for (TglobForm* form : forms_) form->View().AutoRotateTick();
}

void MapWindowSet::BuildFlightSymbols(TglobForm& form) {
  TDuded3& globe = form.View().Globe();
  TGlobeLayer& layer = *globe.GetLayer(LAYER_FLIGHTS);
  layer.ClearObjects();
  globe.objvisA.clear();
  globe.objvisA_L.clear();
  globe.objvisA_D.clear();
  BuildFlightSymbolLayer(globe, layer, fligmodu_.Store, drawHost_->codes);
  form.View().labelsArranged = false;
}

void MapWindowSet::RemoveAllFlightSymbols(int window) {
  TglobForm* form = Form(window);
  if (!form) return;
  TDuded3& globe = form->View().Globe();
  globe.GetLayer(LAYER_FLIGHTS)->ClearObjects();
  globe.objvisA.clear();
  globe.objvisA_L.clear();
  globe.objvisA_D.clear();
}

void MapWindowSet::CreateFlightSymbol(int window, int lineIndex) {
  // The symbols of a window are built in one go from the store when the loader places them.
  TglobForm* form = Form(window);
  if (form && std::find(symbolsPending_.begin(), symbolsPending_.end(), form) == symbolsPending_.end())
    symbolsPending_.push_back(form);
}

void MapWindowSet::UpdateFlightSymbols(int window) {
  TglobForm* form = Form(window);
  if (!form) return;
  if (auto it = std::find(symbolsPending_.begin(), symbolsPending_.end(), form); it != symbolsPending_.end()) {
    symbolsPending_.erase(it);
    BuildFlightSymbols(*form);
  }
  form->View().labelsArranged = false;
  form->View().Globe().Redraw();
}

void MapWindowSet::CenterOnFlightSymbol(int window, int mapIndex) {
  TglobForm* form = Form(window);
  if (!form) return;
  TGlobeLayer& layer = *form->View().Globe().GetLayer(LAYER_FLIGHTS);
  if (mapIndex < 0 || mapIndex >= layer.ObjectCount()) return;
  const TGlobePoint p = layer.GetObject(mapIndex)->Get(0);
  form->View().Globe().CenterOnLL(p.Long, p.Lat);
}

void MapWindowSet::RepaintMapWindows() {
  for (TglobForm* form : forms_) form->View().Globe().Redraw();
}

void MapWindowSet::ArrangeFlightLabels() {
  for (TglobForm* form : forms_) {
    form->View().labelsArranged = false;
    form->Globe->Invalidate();
  }
}

void MapWindowSet::SetFlightLegend(const std::string& first, const std::string& second, const std::string& third,
                                   bool showThird) {
  legend_[0] = first;
  legend_[1] = second;
  legend_[2] = third;
  legendThird_ = showThird;
  for (TglobForm* form : forms_) form->SetFlightLegend(first, second, third, showThird);
}

void MapWindowSet::MarkSelectedSymbol(int mapIndex) { RepaintMapWindows(); }

void MapWindowSet::CenterOnSymbol(int mapIndex) {
  if (TglobForm* form = ActiveForm()) CenterOnFlightSymbol(IndexOf(form), mapIndex);
}

void MapWindowSet::ShowSymbolInfo(int mapIndex) {
  TglobForm* form = ActiveForm();
  if (!form) return;
  TGlobeLayer& layer = *form->View().Globe().GetLayer(LAYER_FLIGHTS);
  if (mapIndex < 0 || mapIndex >= layer.ObjectCount()) return;
  form->View().hoveredObject = layer.GetObject(mapIndex);
  form->View().PanelTimer().Restart();
}

}  // namespace skyloom
