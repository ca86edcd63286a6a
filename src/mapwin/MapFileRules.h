#pragma once
// The rules of the map files that need no window: what "Save Map" does with a file name, the name a set-up is
// written under, which files of the map folder become Quick Map buttons and menu items, how a button or menu
// name finds its file, which files the program ships, where a name from outside may point, and the default
// map chosen from the user's location.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

// The file name part of a path (after the last '/').
std::string MapFileNamePart(std::string_view path);

// What "&Save Map" does with the active window's map file.
enum class SaveMapStep {
  Save,    // SaveMap over the window's own file
  SaveAs,  // ask for a name ("Save Map &As...")
};
struct SaveMapPlan {
  bool askExtents = false;  // first ask "Are you sure you want to overwrite you default Extents map file?"
  SaveMapStep step = SaveMapStep::Save;
};
// The rules apply to the file name without its folder: "extents" anywhere (any case) asks first; a name that
// starts with "MAP" (any case) and a digit is a template kept for Save As when it is an ".ml3"; a window
// without a file or opened from a map the program ships (`IsShippedMapFile`) is saved under a new name too.
SaveMapPlan PlanSaveMap(const std::string& mapFile, const std::string& home);

// The name SaveMap writes: a final ".mlv" (any case) becomes ".ml3".
std::string Ml3NameOf(const std::string& path);

// The generated maps the program ships in map/ ("USA.ml3", "Europe.ml3", ...; compared without regard to
// case). Zoom Min, Fit to Window and the Quick Map buttons apply them, so a user's view must not replace them.
bool IsShippedMapName(std::string_view fileName);
// A shipped map in this home's map folder.
bool IsShippedMapFile(const std::string& path, const std::string& home);

// The map files of a folder, sorted by name without regard to case (regular files only).
std::vector<std::string> MapFolderFiles(const std::string& folder);
// Quick Map buttons: the files whose lower-case name contains ".ml3" and not "extents".
std::vector<std::string> QuickMapFiles(const std::vector<std::string>& files);
// The button caption of a file: its name up to the first ".".
std::string QuickMapCaption(std::string_view fileName);
// The Open Map drop-down and "Set Map to": the ".ml3" files (extension any case).
std::vector<std::string> OpenMapMenuFiles(const std::vector<std::string>& files);

// A button or menu name as OpenNamedMap takes it: trimmed, its first "&" removed. Empty for a name that could
// leave the map folder (a "/", "\\", or "." or ".." alone).
std::string NamedMapName(std::string_view caption);
// The file a name opens: map/NAME when it exists, else NAME.ml3, else NAME.mlv; nothing when none exists.
std::optional<std::string> ResolveNamedMap(const std::string& home, const std::string& name);

// Whether a map file name that did not come from the user's own choice in a dialog (a desktop record) may be
// used: an ".ml3" or ".mlv" file inside home + "map/" once links and ".." are resolved.
bool MapPathInsideHome(const std::string& home, const std::string& path);

// The default map of a location reply: "Europe.ml3" when the position is less than 2,500 NM from 50 N 7 E,
// "USA.ml3" otherwise; nothing when the reply is no valid location (the look-up failed).
std::optional<std::string> ExtentsFromLocationReply(const std::string& reply);

// The layer lines of a set-up text (line 19 on) as map-window layer indexes, old codes mapped for ".mlv";
// airports bring their runways. Lines that are no number end the list.
std::vector<int> ListedMapLayers(std::string_view setup, bool mlv);

}  // namespace skyloom
