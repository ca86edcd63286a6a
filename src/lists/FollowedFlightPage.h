#pragma once
// The "Followed Flight" page (page 2 of InspectorBar1): the followed flight's grid row, centring the maps on it,
// its flight plan and the decoded weather of its destination, both fetched in the background. Following itself
// is FlightSelection's; this page starts and ends it and keeps the page in line with it.
#include <QWidget>
#include <string>

#include "lists/FlightPlanRequest.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace skyloom {

class AsyncFetch;
class FlightListsPanel;
class FlightGridView;
class ReferenceData;
class Tfligmodu;

class FollowedFlightPage : public QWidget, public FlightPlanView {
  Q_OBJECT
 public:
  // `grid` is the panel's StringGrid2; the page shows it at its top.
  FollowedFlightPage(Tfligmodu& fligmodu, FlightListsPanel& panel, FlightGridView* grid, QWidget* parent = nullptr);

  // The airport table (destination codes, route identifiers) and the facility the requests run through; until
  // a facility is given no request is made.
  void SetSources(const ReferenceData* reference, AsyncFetch* background);

  // --- controls ---
  QCheckBox* CheckBox7() const { return centerBox_; }  // "Center Map with Followed Flight"
  QPushButton* Button5() const { return hideOthersButton_; }  // "Hide other flights"
  QPushButton* Button8() const { return showPlanButton_; }   // "Show Flight Plan"
  QPushButton* Button50() const { return refreshButton_; }   // "Refresh"
  QPushButton* Button3() const { return cancelButton_; }     // "Cancel Following"
  QPlainTextEdit* FlightPlanMemo() const { return planMemo_; }
  QPlainTextEdit* WeatherMemo() const { return weatherMemo_; }

  // --- operations ---
  // "Follow this Flight": follows the selected flight (nothing without a valid selected record).
  void FollowThisFlight();
  // Asks the server for the record's flight plan; the reply is applied when it comes, to the flight found again.
  void RequestFlightPlan(int record);
  // "Cancel Following": following ends, both memos are emptied.
  void EndFollowing();
  // "Refresh": asks for the decoded weather of the followed flight's destination.
  void RefreshWeather();
  // After every load: following ends here when the load no longer found the flight.
  void LoadFinished();
  bool CenterMapWithFollowedFlight() const;

  // FlightPlanView
  void SetFlightPlanMemo(const std::string& text) override;
  void SelectFlight(int record) override;

 signals:
  // A flight plan or weather reply has been applied (or dropped because its flight is gone).
  void FlightPlanApplied();
  void WeatherApplied();

 private:
  void CenterChanged(bool ticked);
  void HideOtherFlights();
  void ApplyWeather(const std::string& flightId, const std::string& origin, const std::string& reply);

  Tfligmodu& fligmodu_;
  FlightListsPanel& panel_;
  const ReferenceData* reference_ = nullptr;
  AsyncFetch* background_ = nullptr;

  QCheckBox* centerBox_ = nullptr;
  QPushButton* hideOthersButton_ = nullptr;
  QPushButton* showPlanButton_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPlainTextEdit* planMemo_ = nullptr;
  QPlainTextEdit* weatherMemo_ = nullptr;
};

// The weather memo's lines for a decoded weather reply: "Not available" for a reply containing "Not Found",
// else the reply's lines trimmed, empty lines dropped.
std::string WeatherMemoText(const std::string& reply);

}  // namespace skyloom
