/*
 * Builds the followed-flight page and runs its work. FollowThisFlight marks the selected record as
 * followed, restarts its track on every map window, ticks centring, switches InspectorBar1 to this
 * page and starts the flight plan and weather requests. Replies come later through AsyncFetch
 * callbacks: flight plans go through ApplyFlightPlanReply with this page as the FlightPlanView,
 * and weather goes through ApplyWeather. Because a load may replace the store between request and
 * reply, each reply is matched to its flight again by identifier and origin. EndFollowing and
 * LoadFinished keep both memos empty whenever nothing is followed.
 */
#include "lists/FollowedFlightPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "flightdata/ServerInterface.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FilterComboBox.h"
#include "lists/FlightGridColumns.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "platform/AsyncFetch.h"
#include "platform/DebugLog.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

// The page of InspectorBar1 this page is.
constexpr int kFollowedPageIndex = 2;

// Maps each byte of the text to one character, so reply text of any byte content shows without
// decoding errors.
QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }

// Auto-default is turned off so that a focused button is never pressed by the Enter key acting on
// a default button.
QPushButton* PageButton(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// The background fill must be enabled, or the palette's Window colour is never painted behind the
// label.
QLabel* Caption(const char* text, QWidget* parent) {
  auto* bar = new QLabel(text, parent);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, QColor(0x42, 0x5A, 0x84));
  pal.setColor(QPalette::WindowText, Qt::white);
  bar->setPalette(pal);
  bar->setFont(FlightGridFont(true));
  return bar;
}

// The vertical scroll bar is always shown, so the memo's width stays the same as its text grows or
// shrinks.
QPlainTextEdit* Memo(const char* name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setFont(QFont("Tahoma", 8));
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

}  // namespace

// The "Not Found" test looks at the whole reply, so it wins even when other lines are present. For
// example, " METAR X \n\n  wind 10kt " gives "METAR X\nwind 10kt". An empty reply gives empty
// text.
std::string WeatherMemoText(const std::string& reply) {
  if (reply.find("Not Found") != std::string::npos) return "Not available";
  std::string text;
  for (const std::string& line : Split(reply, '\n')) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty()) continue;
    if (!text.empty()) text += '\n';
    text += trimmed;
  }
  return text;
}

FollowedFlightPage::FollowedFlightPage(Tfligmodu& fligmodu, FlightListsPanel& panel, FlightGridView* grid,
                                       QWidget* parent)
    : QWidget(parent), fligmodu_(fligmodu), panel_(panel) {
  setObjectName("FollowedPage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (grid) {
    // The header and the one data row.
    grid->setMinimumHeight(3 * kFlightGridRowHeight);
    grid->setMaximumHeight(3 * kFlightGridRowHeight + 4);
    layout->addWidget(grid);
  }

  auto* bar = new QWidget(this);
  bar->setObjectName("FollowBar");
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(2, 2, 2, 2);
  centerBox_ = new QCheckBox("Center Map with Followed Flight", bar);
  centerBox_->setObjectName("CheckBox7");
  hideOthersButton_ = PageButton("Button5", "Hide other flights", bar);
  showPlanButton_ = PageButton("Button8", "Show Flight Plan", bar);
  barLayout->addWidget(centerBox_);
  barLayout->addStretch(1);
  barLayout->addWidget(hideOthersButton_);
  barLayout->addWidget(showPlanButton_);
  layout->addWidget(bar);

  layout->addWidget(Caption("  Flight Plan", this));
  planMemo_ = Memo("FlightPlanMemo", this);
  layout->addWidget(planMemo_, 3);
  layout->addWidget(Caption("  Arrival Weather", this));
  weatherMemo_ = Memo("ArrivalWeatherMemo", this);
  layout->addWidget(weatherMemo_, 2);

  auto* buttons = new QWidget(this);
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(2, 2, 2, 2);
  refreshButton_ = PageButton("Button50", "Refresh", buttons);
  cancelButton_ = PageButton("Button3", "Cancel Following", buttons);
  buttonsLayout->addWidget(refreshButton_);
  buttonsLayout->addStretch(1);
  buttonsLayout->addWidget(cancelButton_);
  layout->addWidget(buttons);

  connect(centerBox_, &QCheckBox::toggled, this, &FollowedFlightPage::CenterChanged);
  connect(hideOthersButton_, &QPushButton::clicked, this, &FollowedFlightPage::HideOtherFlights);
  connect(showPlanButton_, &QPushButton::clicked, this, &FollowedFlightPage::HideOtherFlights);
  connect(refreshButton_, &QPushButton::clicked, this, &FollowedFlightPage::RefreshWeather);
  connect(cancelButton_, &QPushButton::clicked, this, &FollowedFlightPage::EndFollowing);
}

void FollowedFlightPage::SetSources(const ReferenceData* reference, AsyncFetch* background) {
  reference_ = reference;
  background_ = background;
}

bool FollowedFlightPage::CenterMapWithFollowedFlight() const { return centerBox_->isChecked(); }

void FollowedFlightPage::FollowThisFlight() {
  const FlightStore& store = fligmodu_.Store;
  FlightSelection& selection = fligmodu_.Selection;
  const int record = selection.Selected();
  // A stale or missing selection leaves following, the maps and the memos untouched.
  if (record < 0 || record >= store.Count()) return;
  // 1
  selection.Follow(record);
  MapLink& maps = fligmodu_.Maps();
  const int mapIndex = store.MapIndex(record);
  // 2: the track starts again at the flight's position
  if (mapIndex != -1) {
    // A failure while setting the track is only logged, so following still goes ahead without a
    // restarted track.
    try {
      const std::vector<TrackPoint> start = {
          {DecimalDegreesToGU(store.Longitude(record)), DecimalDegreesToGU(store.Latitude(record)), 0}};
      for (int w = 0; w < maps.MapWindowCount(); ++w) maps.SetTrack(w, mapIndex, start);
    } catch (...) {
      LogCaught("Followed flight's track not started");
    }
  }
  // 3: ticking runs the centring; a box that is ticked already centres below
  centerBox_->setChecked(true);
  // 4
  if (mapIndex != -1) maps.CenterOnSymbol(mapIndex);
  // 5
  panel_.ShowFlightInfo(record);
  // 6, 7
  planMemo_->setPlainText("Downloading from server...");
  weatherMemo_->setPlainText("Downloading from server...");
  panel_.InspectorBar1()->setCurrentIndex(kFollowedPageIndex);
  // 8-10
  RequestFlightPlan(record);
  // Selects the flight from outside a grid and sizes StringGrid2 to two rows, matching the header
  // and single data row that the page's height was set for.
  panel_.SelectFlight(record, false);
  panel_.SetListRowCount(FlightGridId::StringGrid2, 2);
  // 11
  RefreshWeather();
}

void FollowedFlightPage::RequestFlightPlan(int record) {
  const FlightStore& store = fligmodu_.Store;
  if (record < 0 || record >= store.Count()) return;
  const std::string flightId = store.FlightId(record);
  // A flight with this identifier gets no request; the status bar reports a missing plan instead,
  // and the memo keeps "Downloading from server...".
  if (flightId == "BLOCKED") {
    fligmodu_.Status().ShowStatus(StatusType::Info, "", StatusKind::FlightPlanMissing);
    return;
  }
  if (!background_) {
    Log("Flight plan not requested: no background requests");
    return;
  }
  const std::string origin = store.Origin(record);
  // The callback captures the identifier and origin, not the record index, because the index may
  // point at another flight once a load has run. The target counts as followed only when it is
  // found again and is the followed record at reply time.
  background_->FetchText(this, fligmodu_.Server.FlightPlan(flightId, origin), [this, flightId, origin](std::string reply) {
    FlightPlanTarget target;
    target.flightId = flightId;
    target.origin = origin;
    target.record = FindFlightAgain(fligmodu_.Store, flightId, origin);
    target.followed = target.record != -1 && target.record == fligmodu_.Selection.Followed();
    ApplyFlightPlanReply(fligmodu_, target, DecodeReply(reply), reference_, *this);
    emit FlightPlanApplied();
  });
}

void FollowedFlightPage::RefreshWeather() {
  const FlightStore& store = fligmodu_.Store;
  const int followed = fligmodu_.Selection.Followed();
  if (followed < 0 || followed >= store.Count()) return;
  const std::string destination = Trim(store.Destination(followed));
  if (destination.empty()) return;
  // The memo reads "Getting..." before the facility is checked. Without a facility it keeps that
  // text, since no reply will replace it.
  weatherMemo_->setPlainText("Getting...");
  if (!background_) {
    Log("Arrival weather not requested: no background requests");
    return;
  }
  const std::string code = reference_ ? reference_->AirportIdent4(destination) : std::string();
  const std::string flightId = store.FlightId(followed), origin = store.Origin(followed);
  // As with flight plans, the identifier and origin are captured so that ApplyWeather can drop a
  // report whose flight is no longer the followed one.
  background_->FetchText(this, fligmodu_.Server.MetarDecoded(code), [this, flightId, origin](std::string reply) {
    ApplyWeather(flightId, origin, reply);
    emit WeatherApplied();
  });
}

void FollowedFlightPage::ApplyWeather(const std::string& flightId, const std::string& origin,
                                      const std::string& reply) {
  // The report belongs to the flight it was asked for: not to a flight followed since, nor after following ended.
  const FlightStore& store = fligmodu_.Store;
  const int followed = fligmodu_.Selection.Followed();
  // All three cases drop the reply, leaving the memo as it was: following has ended, the record is
  // out of range after a load, or another flight is now followed.
  if (followed < 0 || followed >= store.Count() || store.FlightId(followed) != flightId ||
      store.Origin(followed) != origin)
    return;
  weatherMemo_->setPlainText(Latin1(WeatherMemoText(reply)));
}

void FollowedFlightPage::EndFollowing() {
  // Following is stopped before the grids are repainted, so the repaint already sees that no
  // flight is followed.
  fligmodu_.Selection.StopFollowing();
  planMemo_->clear();
  weatherMemo_->clear();
  panel_.RepaintFlightGrids();
}

// For example, a load that no longer finds the followed flight leaves IsFollowing false while the
// memos still hold text, and EndFollowing clears them. When both memos are already empty, nothing
// runs, so nothing is repainted.
void FollowedFlightPage::LoadFinished() {
  // The memos hold text only while a flight is followed.
  if (!fligmodu_.Selection.IsFollowing() &&
      (!planMemo_->document()->isEmpty() || !weatherMemo_->document()->isEmpty()))
    EndFollowing();
}

void FollowedFlightPage::SetFlightPlanMemo(const std::string& text) { planMemo_->setPlainText(Latin1(text)); }

void FollowedFlightPage::SelectFlight(int record) { panel_.SelectFlight(record, false); }

// Unticking does nothing, so the maps stay where they are. Each window has its own try block, so a
// failure on one is logged and the rest are still centred. Labels are arranged and windows
// repainted even when no valid flight is followed.
void FollowedFlightPage::CenterChanged(bool ticked) {
  if (!ticked) return;
  MapLink& maps = fligmodu_.Maps();
  const FlightStore& store = fligmodu_.Store;
  const int followed = fligmodu_.Selection.Followed();
  for (int w = 0; w < maps.MapWindowCount(); ++w) {
    try {
      if (followed >= 0 && followed < store.Count()) {
        const int mapIndex = store.MapIndex(followed);
        if (mapIndex != -1) maps.CenterOnFlightSymbol(w, mapIndex);
      }
    } catch (...) {
      LogCaught("Map not centred on the followed flight");
    }
  }
  maps.ArrangeFlightLabels();
  maps.RepaintMapWindows();
}

// Types the followed flight's identifier into the panel's ComboBox10 and clicks Toolbutton48, so
// whatever that button does runs with this identifier. Without a valid followed record, neither
// control is touched.
void FollowedFlightPage::HideOtherFlights() {
  const FlightStore& store = fligmodu_.Store;
  const int followed = fligmodu_.Selection.Followed();
  if (followed < 0 || followed >= store.Count()) return;
  panel_.ComboBox10()->setEditText(Latin1(store.FlightId(followed)));
  panel_.Toolbutton48()->click();
}

}  // namespace skyloom
