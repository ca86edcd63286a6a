#pragma once
// The two information panels of a map window as widgets: Panel1 (the navaid box: Memo2 captions, Memo1 lines)
// and Panel2 (the flight bar: Memo4/Memo3 and Memo5/Memo6 columns). The memos are made on first use.
#include <functional>

#include "mapwin/PointerPanels.h"

class QWidget;

namespace skyloom {

class TglobForm;

// Fills the panel of the kind given, places and shows it (when the placement allows).
void ApplyInfoPanel(TglobForm& form, const InfoPanel& panel);
// Both panels hidden.
void HideInfoPanelWidgets(TglobForm& form);
InfoPanelKind ShownInfoPanel(const TglobForm& form);
// The text of a memo of the form's panels ("Memo1" ... "Memo6"), lines joined with "\n"; empty when not made.
std::string MemoText(const TglobForm& form, const char* memo);
// The pointer entering any memo calls `onEnter` (the panels are hidden then).
void WatchPanelMemos(TglobForm& form, std::function<void()> onEnter);

}  // namespace skyloom
