/*
 * Creates the toolbar's place search box and its Locate action, plus a PlaceLocator that searches
 * the map windows' reference data. The locator reaches the program only through the hooks set
 * here. Those hooks capture the main window and the map window set by reference, so both must
 * outlive this object. Enter, the Locate action and the Search Places command all end either in
 * Locate or in focusing the box.
 */
#include "app/LocateWiring.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolBar>

#include "app/MapsWiring.h"
#include "app/Tmainform.h"
#include "lists/FlightFilters.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/PlaceLocator.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "mapwin/TLocaform.h"
#include "platform/StatusSink.h"

namespace skyloom {

LocateWiring::LocateWiring(Tmainform& main, MapsWiring& maps) : main_(main) {
  box_ = new QComboBox(&main);
  box_->setObjectName("ComboBoxLocate");
  box_->setEditable(true);
  box_->setInsertPolicy(QComboBox::NoInsert);
  box_->setMaxVisibleItems(25);
  box_->setMinimumContentsLength(16);
  box_->setToolTip(
      "Type the name or code of any city, airport or navigation facility and click Locate (eg 'Heathrow' or "
      "'EGLL')");
  button_ = new QAction("Locate", &main);
  button_->setObjectName("AdvToolBarButton8");
  // Without AdvToolBar1, the box and the action exist but are not placed anywhere.
  if (auto* bar = main.findChild<QToolBar*>("AdvToolBar1")) {
    bar->addSeparator();
    bar->addWidget(box_);
    bar->addAction(button_);
  }
  // Using box_ as the context object disconnects these handlers when the box is destroyed.
  QObject::connect(box_->lineEdit(), &QLineEdit::returnPressed, box_, [this] { EnterPressed(); });
  QObject::connect(button_, &QAction::triggered, box_, [this] { Locate(); });
  if (auto* search = main.findChild<QAction*>("SearchPlaces1")) {
    search->setEnabled(true);
    QObject::connect(search, &QAction::triggered, box_, [this] { SearchPlaces(); });
  }

  MapWindowSet& set = maps.Maps();
  PlaceLocatorHooks hooks;
  hooks.activeView = [&set] { return set.ActiveView(); };
  hooks.refreshMaps = [&main] {
    if (FlightFilters* filters = main.Filters()) filters->RefreshMaps();
  };
  hooks.status = [&main](const std::string& text) {
    main.Status().ShowStatus(StatusType::Info, text, StatusKind::Plain);
  };
  hooks.warn = [&main](const std::string& text) {
    QMessageBox::warning(&main, QString(), QString::fromLatin1(text.c_str()), QMessageBox::Ok);
  };
  hooks.pick = [this, &main](const std::vector<PlaceHit>& hits) {
    // The picker opens just below the box's bottom-left corner.
    return TLocaform::Pick(hits, box_->mapToGlobal(QPoint(0, box_->height())), &main);
  };
  locator_ = std::make_unique<PlaceLocator>(set.ReferenceLookup(), std::move(hooks));
}

// Defined here, where PlaceLocator is a complete type, so that the unique_ptr can delete it.
LocateWiring::~LocateWiring() = default;

void LocateWiring::EnterPressed() {
  const QString text = box_->currentText();
  // Blank text, and text already listed with the same case, is not added, but Locate still runs.
  if (!text.trimmed().isEmpty() && box_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
    int at = 0;
    while (at < box_->count() && box_->itemText(at) < text) ++at;
    box_->insertItem(at, text);
    box_->setCurrentIndex(at);
  }
  Locate();
}

void LocateWiring::SearchPlaces() {
  if (auto* bar = main_.findChild<QToolBar*>("AdvToolBar1"); bar && bar->isHidden()) bar->show();
  main_.activateWindow();
  box_->setFocus(Qt::ShortcutFocusReason);
  box_->lineEdit()->selectAll();
}

// The text reaches the locator as Latin-1.
void LocateWiring::Locate() { locator_->Locate(box_->currentText().toLatin1().toStdString()); }

}  // namespace skyloom
