#pragma once
// What the aviation symbols leave behind for the host's label passes. The passes run after a paint and
// place labels only for what was actually drawn in it, so the book is emptied before every redraw of the
// static layers.
#include <vector>

namespace skyloom {

// Aircraft labels stop after this many aircraft drawn in one paint.
constexpr int MAX_LABELLED_AIRCRAFT = 100;

struct TLabelBook {
  // A navaid, airport or city whose label was placed: the object's index and its layer's index.
  struct TItem {
    int ObjectIndex = -1;
    int LayerIndex = -1;
    bool operator==(const TItem&) const = default;
  };
  // One entry per aircraft object, by object index (objvisA, objvisA_L, objvisA_D of the label pass).
  struct TAircraft {
    bool Drawn = false;     // drawn in this paint
    int LayerIndex = -1;    // its layer when drawn
    bool Labelled = false;  // among the first MAX_LABELLED_AIRCRAFT drawn, so it gets a label
  };

  // Labelled items in drawing order (objvisI, objvisI_L); an object and layer pair appears once in a row.
  std::vector<TItem> Items;
  std::vector<TAircraft> Aircraft;
  // Aircraft drawn in this paint (Countdrawn).
  int DrawnAircraft = 0;

  // Before a redraw: no items, every aircraft entry kept but undrawn, no count.
  void Reset() {
    Items.clear();
    for (TAircraft& a : Aircraft) a = TAircraft{};
    DrawnAircraft = 0;
  }
  // The entry of aircraft object index (>= 0), growing the list when it is too short.
  TAircraft& AircraftAt(int index) {
    if (Aircraft.size() <= static_cast<std::size_t>(index)) Aircraft.resize(static_cast<std::size_t>(index) + 1);
    return Aircraft[static_cast<std::size_t>(index)];
  }
  int LabelledAircraft() const {
    int n = 0;
    for (const TAircraft& a : Aircraft) n += a.Labelled ? 1 : 0;
    return n;
  }
};

}  // namespace skyloom
