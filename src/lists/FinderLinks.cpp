/*
 * Connects each finder button to the shared Tspecform finder and routes the finder's answers back.
 * The constructor wires every role's button to Open, the finder's ValueChosen to Write, and its
 * UpdateRequested to the filter update. ButtonOfRole and Write use the same role numbers, so a new
 * role needs a case in both and in kRoles.
 */
#include "lists/FinderLinks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

#include "lists/FilterComboBox.h"
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "lists/Tspecform.h"
#include "platform/DebugLog.h"

namespace skyloom {

namespace {

constexpr int kRoles[] = {40, 41, 42, 43, 44, 50, 51, 53};

}  // namespace

FinderLinks::FinderLinks(Tspecform& finder, FlightListsPanel& panel, TAdvaForm& adva, FlightFilters* filters,
                         QObject* parent)
    : QObject(parent), finder_(finder), panel_(panel), adva_(adva), filters_(filters) {
  for (int role : kRoles) {
    QAbstractButton* button = ButtonOfRole(role);
    // A role without a button, such as the search roles when the panel has no search page, is
    // skipped.
    if (!button) continue;
    button->setEnabled(true);
    connect(button, &QAbstractButton::clicked, this, [this, role] { Open(role); });
  }
  auto followFleetWatch = [this] {
    const bool free = !panel_.CheckBox9()->isChecked();
    panel_.SpeedButton50()->setEnabled(free);
    panel_.SpeedButton51()->setEnabled(free);
  };
  connect(panel_.CheckBox9(), &QCheckBox::toggled, this, followFleetWatch);
  // Runs once now so the buttons start in step with the check box.
  followFleetWatch();

  connect(&finder_, &Tspecform::ValueChosen, this, [this](int role, const QString& value) { Write(role, value); });
  connect(&finder_, &Tspecform::UpdateRequested, this, [this] {
    if (filters_) filters_->Toolbutton48Click();
  });
}

QAbstractButton* FinderLinks::ButtonOfRole(int role) const {
  SearchPage* search = panel_.Search();
  switch (role) {
    // Role 40 is the search page's finder button 0, and role 44 is its button 4.
    case 40: case 41: case 42: case 43: case 44: return search ? search->FinderButton(role - 40) : nullptr;
    case 50: return panel_.SpeedButton50();
    case 51: return panel_.SpeedButton51();
    case 53: return adva_.speedbutton53();
    default: return nullptr;
  }
}

void FinderLinks::Open(int role) {
  try {
    finder_.OpenModal(role, ButtonOfRole(role));
  } catch (...) {
    LogCaught("Finder not opened");
  }
}

void FinderLinks::Write(int role, const QString& value) {
  SearchPage* search = panel_.Search();
  QComboBox* searchBox = nullptr;
  switch (role) {
    case 40: searchBox = search ? search->ComboBox40() : nullptr; break;
    case 41: searchBox = search ? search->ComboBox41() : nullptr; break;
    case 42: searchBox = search ? search->ComboBox42() : nullptr; break;
    case 43: searchBox = search ? search->ComboBox43() : nullptr; break;
    case 44: searchBox = search ? search->ComboBox44() : nullptr; break;
    // The filter bar and advanced-form boxes only take the text; no search runs for them.
    case 50: panel_.ComboBox10()->setEditText(value); return;
    case 51: panel_.ComboBox11()->setEditText(value); return;
    case 53: adva_.ComboBox53()->setEditText(value); return;
    default: return;
  }
  if (!searchBox) return;
  searchBox->setEditText(value);
  // The search runs only after the box holds the chosen value.
  search->Button18Click();
}

}  // namespace skyloom
