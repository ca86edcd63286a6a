#pragma once
// The "Advanced Filters" window: aircraft types, an altitude band and a radius around a point, each armed by
// its own toggle button, and the split by flight class. The window holds this filter state for the whole run
// and is only shown and hidden; what its events start (a full filter update or a map refresh) it announces by
// signal, and the filter controller acts on them.
#include <QDialog>
#include <functional>

#include "lists/FlightFilter.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace skyloom {

class FilterComboBox;

class TAdvaForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAdvaForm(QWidget* parent = nullptr);

  QToolButton* SpeedButton1() const { return altitudeButton_; }  // "Altitude"
  QSpinBox* SpinEdit4() const { return baseFt_; }
  QSpinBox* SpinEdit5() const { return topFt_; }
  QToolButton* SpeedButton2() const { return rangeButton_; }  // "Range"
  QSpinBox* SpinEdit6() const { return radiusNm_; }
  QLineEdit* Edit5() const { return latitude_; }
  QLineEdit* Edit4() const { return longitude_; }
  QToolButton* toolbutton53() const { return aircraftButton_; }  // "Aircraft"
  FilterComboBox* ComboBox53() const { return aircraftBox_; }
  QToolButton* speedbutton53() const { return aircraftFinder_; }
  QCheckBox* CheckBox1() const { return showAirline_; }
  QCheckBox* CheckBox2() const { return showGeneralAviation_; }
  QPushButton* CloseButton() const { return closeButton_; }

  bool ShowAirlineFlights() const;
  bool ShowGeneralAviationFlights() const;
  // Ticks both flight classes without announcing it.
  void ShowAllFlightClasses();
  // The advanced part of the filter state.
  void FillState(FlightFilterState& state) const;
  // Sets what "Apply to Map" and ResetFilters set: both classes, the aircraft text and the three buttons, the
  // enabled states following the buttons. Nothing is announced.
  void SetFilters(bool showAirline, bool showGeneralAviation, const QString& aircraft, bool aircraftDown,
                  bool altitudeDown, bool rangeDown);

  // Where the error dialogs of an invalid centre go; a modal message box unless replaced (tests replace it).
  void SetErrorDialog(std::function<void(const QString&)> show) { errorDialog_ = std::move(show); }

 signals:
  // A filter button was pressed or released by the user: the full filter update runs.
  void UpdateRequested();
  // A class box changed, or Enter armed the aircraft test: the maps are refreshed.
  void MapRefreshRequested();
  // Any part of the filter state changed (also without a redraw): the compiled filter follows.
  void FilterStateChanged();
  // Text is being typed into the aircraft box: the status bar shows the filter hint.
  void TypingHint();

 private:
  void AltitudeClicked();
  void RangeClicked();
  void AircraftEnter();
  void EnableByButtons();

  QToolButton* altitudeButton_ = nullptr;
  QSpinBox* baseFt_ = nullptr;
  QSpinBox* topFt_ = nullptr;
  QToolButton* rangeButton_ = nullptr;
  QSpinBox* radiusNm_ = nullptr;
  QLineEdit* latitude_ = nullptr;
  QLineEdit* longitude_ = nullptr;
  QToolButton* aircraftButton_ = nullptr;
  FilterComboBox* aircraftBox_ = nullptr;
  QToolButton* aircraftFinder_ = nullptr;
  QCheckBox* showAirline_ = nullptr;
  QCheckBox* showGeneralAviation_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  std::function<void(const QString&)> errorDialog_;
};

}  // namespace skyloom
