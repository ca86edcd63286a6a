#pragma once
// The map menu of the right button over a map where nothing is hovered: the view commands and "Set Map to",
// the same actions as the main window's menus.
#include <QPoint>

class QWidget;

namespace skyloom {

class MapCommands;
class MapFiles;

// Opens the menu at a screen position; it goes when it closes.
void OpenMapPopupMenu(const MapCommands& commands, const MapFiles& files, QWidget* parent, const QPoint& globalPos);

}  // namespace skyloom
