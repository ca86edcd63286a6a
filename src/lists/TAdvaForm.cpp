/*
 * Builds a floating tool window of advanced map filters. Three toggle buttons arm the altitude,
 * range and aircraft tests, whose values sit in spin boxes, edits and a filter combo box, and two
 * check boxes choose the flight classes. The form hands its values out through FillState and
 * reports changes only by signals. SetFilters and ShowAllFlightClasses set the controls with those
 * signals blocked. While a test is armed, its value controls are disabled.
 */
#include "lists/TAdvaForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "lists/FilterComboBox.h"

namespace skyloom {

namespace {

// Checkable, so the button stays down while its test is armed.
QToolButton* ToggleButton(const char* name, const QString& text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setCheckable(true);
  b->setMinimumWidth(70);
  return b;
}

// The range is set before the value, so QSpinBox clamps the value into it.
QSpinBox* SpinBox(const char* name, int min, int max, int step, int value, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setSingleStep(step);
  s->setValue(value);
  return s;
}

QLineEdit* Edit(const char* name, const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setMaximumWidth(80);
  return e;
}

}  // namespace

TAdvaForm::TAdvaForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AdvaForm");
  setWindowTitle("Advanced Filters");
  // A tool window that stays above other windows.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);

  auto* group = new QGroupBox("Advanced Filters (click on the filter button to activate it)", this);
  auto* grid = new QGridLayout(group);

  altitudeButton_ = ToggleButton("SpeedButton1", "Altitude", group);
  baseFt_ = SpinBox("SpinEdit4", 0, 70000, 1000, 0, group);
  // Altitude defaults to 0 through 15000 ft in 1000 ft steps.
  topFt_ = SpinBox("SpinEdit5", 0, 70000, 1000, 15000, group);
  grid->addWidget(altitudeButton_, 0, 0);
  grid->addWidget(new QLabel("Base FT", group), 0, 1);
  grid->addWidget(baseFt_, 0, 2);
  grid->addWidget(new QLabel("Top FT", group), 0, 3);
  grid->addWidget(topFt_, 0, 4);

  rangeButton_ = ToggleButton("SpeedButton2", "Range", group);
  // Radius 1 to 15000 nm, default 300; the centre edits start with fixed texts.
  radiusNm_ = SpinBox("SpinEdit6", 1, 15000, 1, 300, group);
  latitude_ = Edit("Edit5", "39.75", group);
  longitude_ = Edit("Edit4", "-105.00", group);
  auto* centre = new QHBoxLayout;
  centre->addWidget(new QLabel("Lat", group));
  centre->addWidget(latitude_);
  centre->addWidget(new QLabel("Long", group));
  centre->addWidget(longitude_);
  grid->addWidget(rangeButton_, 1, 0);
  grid->addWidget(new QLabel("Radius NM", group), 1, 1);
  grid->addWidget(radiusNm_, 1, 2);
  grid->addLayout(centre, 1, 3, 1, 2);

  aircraftButton_ = ToggleButton("toolbutton53", "Aircraft", group);
  aircraftBox_ = new FilterComboBox("ComboBox53", QString(), group);
  aircraftBox_->setMaxVisibleItems(25);
  // The items are sorted and the edit text cleared, so the box starts empty with no choice made.
  aircraftBox_->SetSorted(true);
  aircraftBox_->addItems({"A3", "A310", "A319", "A320", "A321", "A33", "A34", "B7", "B71", "B72", "B73", "B74", "B75",
                          "B76", "B77"});
  aircraftBox_->model()->sort(0);
  aircraftBox_->setEditText(QString());
  aircraftFinder_ = new QToolButton(group);
  aircraftFinder_->setObjectName("speedbutton53");
  aircraftFinder_->setText("...");
  aircraftFinder_->setToolTip("Find Aircraft");
  // Off until the finder links take the button over.
  aircraftFinder_->setEnabled(false);
  grid->addWidget(aircraftButton_, 2, 0);
  grid->addWidget(aircraftBox_, 2, 1, 1, 3);
  grid->addWidget(aircraftFinder_, 2, 4, Qt::AlignLeft);

  showAirline_ = new QCheckBox("Show Airline Flights", group);
  showAirline_->setObjectName("CheckBox1");
  showAirline_->setChecked(true);
  showGeneralAviation_ = new QCheckBox("Show Bizjet and General Aviation Flights", group);
  showGeneralAviation_->setObjectName("CheckBox2");
  showGeneralAviation_->setChecked(true);
  grid->addWidget(showAirline_, 3, 0, 1, 5);
  grid->addWidget(showGeneralAviation_, 4, 0, 1, 5);

  closeButton_ = new QPushButton("Close", this);
  closeButton_->setObjectName("CloseButton");
  // Keeps Close from becoming the dialog's default button, which Enter in the aircraft box would
  // otherwise press.
  closeButton_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  // A replaceable callback; RangeClicked checks it before use, so an empty one shows nothing.
  errorDialog_ = [this](const QString& text) { QMessageBox::critical(this, QString(), text, QMessageBox::Ok); };

  // clicked fires only on user clicks, but toggled also fires on setChecked. So a disarm caused by
  // a value edit re-enables the controls and emits FilterStateChanged, but not UpdateRequested.
  connect(altitudeButton_, &QToolButton::clicked, this, [this] { AltitudeClicked(); });
  connect(rangeButton_, &QToolButton::clicked, this, [this] { RangeClicked(); });
  connect(aircraftButton_, &QToolButton::clicked, this, [this] { emit UpdateRequested(); });
  for (QToolButton* b : {altitudeButton_, rangeButton_, aircraftButton_})
    connect(b, &QToolButton::toggled, this, [this] {
      EnableByButtons();
      emit FilterStateChanged();
    });

  // A changed value disarms its test without a redraw; the map changes at its next paint.
  for (QSpinBox* s : {baseFt_, topFt_})
    connect(s, &QSpinBox::valueChanged, this, [this] { altitudeButton_->setChecked(false); });
  connect(radiusNm_, &QSpinBox::valueChanged, this, [this] { rangeButton_->setChecked(false); });
  for (QLineEdit* e : {latitude_, longitude_})
    connect(e, &QLineEdit::textChanged, this, [this] { rangeButton_->setChecked(false); });

  connect(aircraftBox_, &FilterComboBox::TextKey, this, [this] {
    // Any key disarms the aircraft test. The typing hint comes only once the text has more than
    // one character.
    if (aircraftBox_->currentText().size() > 1) emit TypingHint();
    aircraftButton_->setChecked(false);
  });
  connect(aircraftBox_, &FilterComboBox::EnterPressed, this, [this] { AircraftEnter(); });

  // Unlike the value edits, the class boxes ask for a map refresh at once.
  for (QCheckBox* c : {showAirline_, showGeneralAviation_})
    connect(c, &QCheckBox::toggled, this, [this] {
      emit FilterStateChanged();
      emit MapRefreshRequested();
    });
  // Close only hides the form; all control states stay for the next showing.
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);
}

bool TAdvaForm::ShowAirlineFlights() const { return showAirline_->isChecked(); }
bool TAdvaForm::ShowGeneralAviationFlights() const { return showGeneralAviation_->isChecked(); }

void TAdvaForm::ShowAllFlightClasses() {
  // Blocked, so neither toggle emits FilterStateChanged or MapRefreshRequested.
  const QSignalBlocker a(showAirline_), g(showGeneralAviation_);
  showAirline_->setChecked(true);
  showGeneralAviation_->setChecked(true);
}

void TAdvaForm::FillState(FlightFilterState& state) const {
  state.aircraftArmed = aircraftButton_->isChecked();
  // Texts go out as Latin-1 and untrimmed; parsing is left to whoever reads the state.
  state.aircraft = aircraftBox_->currentText().toLatin1().toStdString();
  state.altitudeArmed = altitudeButton_->isChecked();
  state.baseFt = baseFt_->value();
  state.topFt = topFt_->value();
  state.rangeArmed = rangeButton_->isChecked();
  state.latitude = latitude_->text().toLatin1().toStdString();
  state.longitude = longitude_->text().toLatin1().toStdString();
  state.radiusNm = radiusNm_->value();
}

void TAdvaForm::SetFilters(bool showAirline, bool showGeneralAviation, const QString& aircraft, bool aircraftDown,
                           bool altitudeDown, bool rangeDown) {
  {
    // With toggled blocked, EnableByButtons does not run on its own, so it is called explicitly
    // below.
    const QSignalBlocker a(showAirline_), g(showGeneralAviation_), c(aircraftButton_), al(altitudeButton_),
        r(rangeButton_);
    showAirline_->setChecked(showAirline);
    showGeneralAviation_->setChecked(showGeneralAviation);
    aircraftButton_->setChecked(aircraftDown);
    altitudeButton_->setChecked(altitudeDown);
    rangeButton_->setChecked(rangeDown);
  }
  aircraftBox_->setEditText(aircraft);
  EnableByButtons();
}

void TAdvaForm::EnableByButtons() {
  // Value controls are editable only while their test is not armed.
  const bool altitudeUp = !altitudeButton_->isChecked();
  baseFt_->setEnabled(altitudeUp);
  topFt_->setEnabled(altitudeUp);
  const bool rangeUp = !rangeButton_->isChecked();
  radiusNm_->setEnabled(rangeUp);
  latitude_->setEnabled(rangeUp);
  longitude_->setEnabled(rangeUp);
}

void TAdvaForm::AltitudeClicked() { emit UpdateRequested(); }

void TAdvaForm::RangeClicked() {
  // The coordinates are checked only when the button goes down, against 90 for latitude and 180
  // for longitude. Each failing one shows its own dialog, and UpdateRequested follows either way.
  if (rangeButton_->isChecked()) {
    // The button stays down; the range test is left out until the centre converts.
    if (!CentreCoordinate(latitude_->text().toLatin1().toStdString(), 90) && errorDialog_)
      errorDialog_("Invalid Latitude. Please enter a number with a '.' as decimal seperator.");
    if (!CentreCoordinate(longitude_->text().toLatin1().toStdString(), 180) && errorDialog_)
      errorDialog_("Invalid Longitude. Please enter a number with a '.' as decimal seperator.");
  }
  emit UpdateRequested();
}

void TAdvaForm::AircraftEnter() {
  aircraftBox_->RememberText();
  // Enter with the test already armed only remembers the text. Otherwise, arming it goes through
  // toggled, which updates the controls and emits FilterStateChanged, before the map refresh.
  if (aircraftButton_->isChecked()) return;
  aircraftButton_->setChecked(true);
  emit MapRefreshRequested();
}

}  // namespace skyloom
