// The search box of the main toolbar: Enter keeps a sorted list without doubles and locates; nothing is
// searched while no map window is open; a search without hits says so in the status line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "AppTestSupport.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <filesystem>

#include "app/LocateWiring.h"
#include "app/MapsWiring.h"
#include "app/StatusPanels.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/Tfligmodu.h"
#include "mapwin/MapWindowSet.h"
#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {

using apptest::App;
using apptest::Offline;

namespace fs = std::filesystem;

// The main window wired as main() does, offline, on the fixture home; the place search box is added by each test.
class LocateWiring : public ::testing::Test {
 protected:
  static std::string FixtureHome(const QTemporaryDir& temp) {
    App();
    const std::string home = temp.path().toStdString() + "/";
    apptest::MakeFixtureHome(home);
    return home;
  }
  LocateWiring() { form.AttachModules(basemodu, worker, offline); }

  QTemporaryDir temp;
  const std::string home = FixtureHome(temp);
  Tfligmodu mod;
  Tmainform form{mod};
  MapsWiring maps{form, form.MdiArea(), mod, home, [this] { return form.ListsPanel(); },
                  [this] { return form.Filters(); }};
  Tbasemodu basemodu{home + "data/", &form.Status()};
  Offline offline;
  TDownloadWorker worker{mod, offline, MainThreadHandOver(&form, [](TSync_params_mensagem&) {})};
};

TEST_F(LocateWiring, EnterKeepsASortedListAndLocatesOnlyWithAMapWindow) {
  skyloom::LocateWiring locate(form, maps);

  QToolBar* bar = form.findChild<QToolBar*>("AdvToolBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->actions().contains(locate.AdvToolBarButton8()));
  QComboBox* box = form.findChild<QComboBox*>("ComboBoxLocate");
  ASSERT_EQ(box, locate.ComboBoxLocate());

  form.Panels()->SetPanelText(1, "before");
  for (const char* text : {"LOND*", "EGLL", "LOND*", "KJFK"}) {
    box->setEditText(text);
    emit box->lineEdit()->returnPressed();
  }
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "EGLL");
  EXPECT_EQ(box->itemText(1), "KJFK");
  EXPECT_EQ(box->itemText(2), "LOND*");
  EXPECT_EQ(form.Panels()->PanelText(1), "before");  // no map window: nothing searched

  maps.OpenStartMap();
  ASSERT_EQ(maps.Maps().Count(), 1);
  box->setEditText("ZZZZ");
  locate.AdvToolBarButton8()->trigger();
  EXPECT_EQ(form.Panels()->PanelText(1), "No Locations found.");  // the status line ends each message with "."
  EXPECT_EQ(box->count(), 3);  // the button does not add to the list
}

TEST_F(LocateWiring, SearchPlacesPutsTheFocusInTheSearchBoxWhoseEnterLocates) {
  QAction* search = form.findChild<QAction*>("SearchPlaces1");
  ASSERT_NE(search, nullptr);
  EXPECT_FALSE(search->isEnabled()) << "nothing to search with before the search box exists";
  skyloom::LocateWiring locate(form, maps);
  EXPECT_TRUE(search->isEnabled());

  form.show();
  QToolBar* bar = form.findChild<QToolBar*>("AdvToolBar1");
  bar->hide();
  QComboBox* box = locate.ComboBoxLocate();
  box->setEditText("old text");
  maps.OpenStartMap();
  QApplication::processEvents();  // the new map window takes the focus first
  search->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(box->lineEdit()->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
  EXPECT_EQ(box->lineEdit()->selectedText(), "old text");

  // What the user types replaces the old text; Enter locates and keeps the text in the list.
  QWidget* typed = QApplication::focusWidget();
  ASSERT_NE(typed, nullptr);
  for (const char c : std::string("ZZZZ")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(typed, &press);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(typed, &enter);
  EXPECT_EQ(box->currentText(), "ZZZZ");
  EXPECT_EQ(box->findText("ZZZZ"), 0);
  EXPECT_EQ(form.Panels()->PanelText(1), "No Locations found.");
}

}  // namespace
}  // namespace skyloom
