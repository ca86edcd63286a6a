/*
 * Builds a new menu on each call from the shared actions looked up by name in MapCommands,
 * skipping missing ones, plus the "Set Map to" submenu from MapFiles. It pops the menu up without
 * blocking, and WA_DeleteOnClose frees it after it closes.
 */
#include "mapwin/MapPopupMenu.h"

#include <QMenu>

#include "mapwin/MapCommands.h"
#include "mapwin/MapFiles.h"

namespace skyloom {

void OpenMapPopupMenu(const MapCommands& commands, const MapFiles& files, QWidget* parent, const QPoint& globalPos) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("AdvPopupMenu7");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const char* name : {"FittoWindow1", "actZoomIn", "actZoomOut", "ZoomMax1", "CenterHere1"})
    if (QAction* action = commands.Action(name)) menu->addAction(action);
  if (QMenu* setMapTo = files.SetMapToMenu()) menu->addMenu(setMapTo);
  menu->popup(globalPos);
}

}  // namespace skyloom
