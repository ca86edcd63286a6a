#pragma once
// The fixed layer set of every map window: 26 layers created in one order so that a layer is addressed by its
// index everywhere (menus, set-up texts, the flight layer). This is the one table of those numbers; the engine
// knows none of them. Also the hidden reference globe that look-ups by position read.
#include <string>

namespace skyloom {

class MapColors;
class TDuded3;

// Indexes of the map window's layers.
constexpr int LAYER_SEA_DEPTH = 0;         // "Luwa"
constexpr int LAYER_WORLD = 1;             // "LWOR", loaded at creation
constexpr int LAYER_ELEVATION = 2;         // "LELE"
constexpr int LAYER_URBAN = 3;             // "LURB"
constexpr int LAYER_LAKES = 4;             // "LLAK", loaded at creation
constexpr int LAYER_RIVERS = 5;            // "LRIV", loaded at creation
constexpr int LAYER_CLOUDS = 6;            // "LCLO", weather overlay, no file
constexpr int LAYER_NEXRAD = 7;            // "LNXR", weather overlay, no file
constexpr int LAYER_STATES = 8;            // "LSTA"
constexpr int LAYER_COUNTRIES = 9;         // "LCTR"
constexpr int LAYER_STATE_ROUTES = 10;     // "LROAS"
constexpr int LAYER_US_ROUTES = 11;        // "LROAU"
constexpr int LAYER_INTERSTATES = 12;      // "LROAI"
constexpr int LAYER_RAILROADS = 13;        // "LRRL"
constexpr int LAYER_CITIES = 14;           // "LCIT"
constexpr int LAYER_ROAD_SIGNS = 15;       // "LRSG"
constexpr int LAYER_RUNWAYS = 16;          // "LRWY", switched together with the airports
constexpr int LAYER_ATC_BOUNDARIES = 17;   // "LATB"
constexpr int LAYER_AIRWAYS = 18;          // "LAWY"
constexpr int LAYER_FIXES = 19;            // "LFIX"
constexpr int LAYER_VORS = 20;             // "LVOR"
constexpr int LAYER_NDBS = 21;             // "LNDB"
constexpr int LAYER_AIRPORTS = 22;         // "LAPT"
constexpr int LAYER_TIME_ZONES = 23;       // "LTZN", loaded at creation, never shown
constexpr int LAYER_ROUTES = 24;           // "LFRT", flight routes and tracks
constexpr int LAYER_FLIGHTS = 25;          // "LACF", flight symbols
constexpr int MAP_LAYER_COUNT = 26;
// Layers 0 .. GEO_LAYER_COUNT-1 are the geographic layers a map set-up switches.
constexpr int GEO_LAYER_COUNT = 24;

// Indexes of the reference globe's layers.
constexpr int REF_LAYER_TIME_ZONES = 0;     // "LTZN" (L020)
constexpr int REF_LAYER_STATES = 1;         // "LSTA" (L002), presenter "PSTA"
constexpr int REF_LAYER_COUNTRIES = 2;      // "LCTR" (L022), presenter "PCTR"
constexpr int REF_LAYER_ATC_BOUNDARIES = 3; // "LATB" (L005)

struct MapLayerInfo {
  const char* name;      // the layer's Name
  const char* file;      // file in the data folder, "" for layers without one
  bool loadAtCreation;   // loaded (and kept invisible) when the window is made
};

// The row of the table; throws MapWindowError for an index outside 0 .. 25.
const MapLayerInfo& MapLayerAt(int index);
// The layer's file name without folder ("L014.dat"), empty for 6, 7, 24 and 25 and outside the table.
std::string LayerFileBaseName(int index);
// Full path: home + "data/" + the file name; empty where the layer has no file.
std::string LayerFileName(const std::string& home, int index);

// Builds a new window's layer set on a globe that has no layers yet: DataDirectory := home + "data"; layers
// 0-25 in order (0-23 invisible, 1/4/5/23 loaded and coloured, "LFRT" visible); every layer's colours from
// `colors`; Animated off everywhere; presenter "PACF" on layer 25 (aircraft points, Terminal 8 titles on the
// right, slot A) and "PFRT" on layer 24 (polylines, Terminal 8 titles on the right 5 pixels off, slot T).
// Flight symbols are not made here (the flight layer does that).
void CreateMapLayers(TDuded3& globe, const std::string& home, const MapColors& colors);

// Gives the layers that the engine draws differently their role (the map-centre caption after the lakes, the
// ATC boundary segments, airways, airports, flight routes); every other layer has none.
void ApplyMapLayerRoles(TDuded3& globe);

// The hidden reference globe (25 x 27 pixels): L020, L002 with "PSTA", L022 with "PCTR", L005 in that order.
void CreateReferenceGlobe(TDuded3& globe, const std::string& home);

// Assigns the layer's file (which loads it). A missing or unreadable file leaves the layer empty and is
// logged: the window still opens. Returns whether the layer holds objects.
bool LoadMapLayer(TDuded3& globe, const std::string& home, int index);

// True when the layer's file exists and holds at least one object (menu items of empty layers are disabled).
bool LayerFileHasObjects(const std::string& home, int index);

}  // namespace skyloom
