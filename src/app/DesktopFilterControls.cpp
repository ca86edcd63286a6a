/*
 * Moves a desktop record's filter values between a DesktopFilters value and the widgets that show
 * them. The Advanced Filters form and the CheckBox7 box are looked up with findChild on every
 * call, and the lists panel is reached through the supplied function, so any of them may be
 * missing. Reading without the form leaves the form's fields unset, and applying skips any missing
 * widget. Applying changes only the fields that carry a value.
 */
#include "app/DesktopFilterControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QToolButton>

#include "lists/FilterComboBox.h"
#include "lists/FlightListsPanel.h"
#include "lists/TAdvaForm.h"

namespace skyloom {
namespace {

// Both directions convert through Latin-1.
std::string Text(const QString& s) { return s.toLatin1().toStdString(); }
QString Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace

DesktopFilterControls::DesktopFilterControls(QMainWindow& main, std::function<FlightListsPanel*()> lists)
    : main_(main), lists_(std::move(lists)) {}

TAdvaForm* DesktopFilterControls::Adva() const { return main_.findChild<TAdvaForm*>(); }

DesktopFilters DesktopFilterControls::ReadDesktopFilters() const {
  DesktopFilters f;
  // Without the form every form field stays unset, so applying such a record later leaves the form
  // as it is.
  if (TAdvaForm* a = Adva()) {
    f.aircraftText = Text(a->ComboBox53()->currentText());
    f.latitudeText = Text(a->Edit5()->text());
    f.longitudeText = Text(a->Edit4()->text());
    f.altitudeDown = a->SpeedButton1()->isChecked();
    f.rangeDown = a->SpeedButton2()->isChecked();
    f.aircraftDown = a->toolbutton53()->isChecked();
    f.showAirline = a->CheckBox1()->isChecked();
    f.showGeneralAviation = a->CheckBox2()->isChecked();
    f.baseFeet = a->SpinEdit4()->value();
    f.topFeet = a->SpinEdit5()->value();
    f.radiusNm = a->SpinEdit6()->value();
  }
  auto* center = main_.findChild<QCheckBox*>("CheckBox7");
  // Without the box, the value last applied is reported.
  f.centerOnFollowed = center ? center->isChecked() : centerOnFollowed_;
  FlightListsPanel* panel = lists_ ? lists_() : nullptr;
  // A missing panel reads as fleetWatch false.
  f.fleetWatch = panel && panel->CheckBox9()->isChecked();
  return f;
}

void DesktopFilterControls::ApplyDesktopFilters(const DesktopFilters& f) {
  if (TAdvaForm* a = Adva()) {
    // Values first: a changed value releases its button, and the buttons come last.
    if (f.latitudeText) a->Edit5()->setText(Text(*f.latitudeText));
    if (f.longitudeText) a->Edit4()->setText(Text(*f.longitudeText));
    if (f.baseFeet) a->SpinEdit4()->setValue(*f.baseFeet);
    if (f.topFeet) a->SpinEdit5()->setValue(*f.topFeet);
    if (f.radiusNm) a->SpinEdit6()->setValue(*f.radiusNm);
    // SetFilters takes all six values at once. Each value the record lacks is replaced by the
    // widget's current state, so only the given values change.
    a->SetFilters(f.showAirline.value_or(a->CheckBox1()->isChecked()),
                  f.showGeneralAviation.value_or(a->CheckBox2()->isChecked()),
                  f.aircraftText ? Text(*f.aircraftText) : a->ComboBox53()->currentText(),
                  f.aircraftDown.value_or(a->toolbutton53()->isChecked()),
                  f.altitudeDown.value_or(a->SpeedButton1()->isChecked()),
                  f.rangeDown.value_or(a->SpeedButton2()->isChecked()));
    // The compiled filter follows the restored state.
    emit a->FilterStateChanged();
  }
  if (f.centerOnFollowed) {
    // The cache is updated even when there is no box, so a later read returns this value.
    centerOnFollowed_ = *f.centerOnFollowed;
    if (auto* center = main_.findChild<QCheckBox*>("CheckBox7")) center->setChecked(*f.centerOnFollowed);
  }
  FlightListsPanel* panel = lists_ ? lists_() : nullptr;
  if (panel && f.fleetWatch) panel->CheckBox9()->setChecked(*f.fleetWatch);
}

}  // namespace skyloom
