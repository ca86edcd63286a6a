/*
 * Creates the screen shot commands and hooks them to the main window's "Save Screen Shot" tool bar
 * button. The commands get a getter for the active map's globe, the program folder, the main
 * window's background facility and Qt dialogs, and report their progress on the status sink. If
 * the button action exists it receives a two-entry drop-down menu whose entries are enabled again
 * each time the menu opens. The settings and password sources are set later and handed straight to
 * the commands.
 */
#include "app/ScreenShotWiring.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/EmailPreferencesPage.h"
#include "app/MapsWiring.h"
#include "app/ShellDialogs.h"
#include "app/Tmainform.h"
#include "mapwin/MapView.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/ScreenShotCommands.h"
#include "platform/AppPaths.h"
#include "platform/StatusSink.h"

namespace skyloom {

ScreenShotWiring::ScreenShotWiring(Tmainform& main, MapsWiring& maps) {
  MapWindowSet* set = &maps.Maps();
  commands_ = std::make_unique<ScreenShotCommands>(
      [set]() -> TDuded3* {
        MapView* view = set->ActiveView();
        return view ? &view->Globe() : nullptr;
      },
      AppDir(), *main.Background(), QtScreenShotDialogs(&main));
  StatusSink* status = &main.Status();
  commands_->SetStatus([status](const std::string& text) {
    status->ShowStatus(StatusType::Progress, text, StatusKind::Plain);
  });

  QAction* button = main.findChild<QAction*>("AdvToolBarButton23");
  // Without the button the commands still exist, but no menu reaches them.
  if (!button) return;
  auto* menu = new QMenu(&main);
  QAction* save = menu->addAction("Save Screen Shot on Disk");
  save->setObjectName("SaveScreenShotonDisk1");
  QAction* send = menu->addAction("Send Screen Shot by Email");
  send->setObjectName("SendScreenShotbyEmail1");
  ScreenShotCommands* commands = commands_.get();
  // With the commands as context object, the connections end when the commands are destroyed.
  QObject::connect(save, &QAction::triggered, commands, [commands] { commands->SaveScreenShotonDisk1Click(); });
  QObject::connect(send, &QAction::triggered, commands, [commands] { commands->SendScreenShotbyEmail1Click(); });
  // Without a map window there is no picture to take.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [set, save, send] {
    // Checked on each opening, because map windows open and close after the menu is built.
    const bool map = set->ActiveView() != nullptr;
    save->setEnabled(map);
    send->setEnabled(map);
  });
  button->setMenu(menu);
  button->setEnabled(true);
  // Each tool bar showing the action gets an instant popup, so a click opens the menu rather than
  // firing the action.
  for (QToolBar* bar : main.findChildren<QToolBar*>())
    if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(button)))
      tool->setPopupMode(QToolButton::InstantPopup);
}

ScreenShotWiring::~ScreenShotWiring() = default;

void ScreenShotWiring::SetSettingsSource(std::function<ScreenShotSettings()> source) {
  commands_->SetSettingsSource(std::move(source));
}

void ScreenShotWiring::UseMailSettingsOf(ShellDialogs& shell) {
  // Both lambdas hold a reference to `shell`, which must outlive the commands' use of them; they
  // are asked at each command, so settings accepted later on the e-mail page are used.
  SetSettingsSource([&shell] { return shell.ScreenShots(); });
  SetSmtpPasswordSource([&shell] { return shell.EmailPage().Password(); });
}

void ScreenShotWiring::SetSmtpPasswordSource(std::function<std::string()> source) {
  commands_->SetPasswordSource(std::move(source));
}

}  // namespace skyloom
