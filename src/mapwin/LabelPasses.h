#pragma once
// The label passes: flight labels walk their position codes, item titles walk their layer's presenters, until
// they no longer cover another symbol or label. While a pass runs the presenters only measure (the layout-pass
// flag); the passes draw into a throw-away target so nothing reaches the picture.
#include <vector>

namespace skyloom {

class TDuded3;
class TGlobeLayer;

// The process-wide layout-pass flag the draw hosts answer.
bool LayoutPassRunning();

// Sets the flag for its lifetime and puts back what it was, however the scope is left.
class LayoutPassScope {
 public:
  LayoutPassScope();
  ~LayoutPassScope();
  LayoutPassScope(const LayoutPassScope&) = delete;
  LayoutPassScope& operator=(const LayoutPassScope&) = delete;

 private:
  bool was_;
};

// The next flight label position code after an overlap: 9 4 6 7 8 5 2 3 then 0; -1 for a code outside it.
int NextFlightLabelCode(int code);
// The presenter index an item title moves to from an alignment (TTitleAlignment as int); -1 for none.
int NextItemPresenterIndex(int alignment);
// Most presenter moves an item title makes in one pass (the eight presenters of a labelled layer).
constexpr int MAX_ITEM_MOVES = 8;

// Redraws every shown symbol of the layer to measure it (the book's aircraft entries and count start afresh),
// then moves the labels of the labelled symbols off the others' symbols and labels.
void ArrangeFlightLabels(TDuded3& globe, TGlobeLayer& symbols);
// The navaid and airport titles recorded in the label book: off each other's symbols and titles. Nothing happens at
// altitude 30,000,001 GU or more.
void ArrangeItemLabels(TDuded3& globe);
// Records the item titles of the current view afresh: the book's items cleared, the given layers drawn off the picture.
void MeasureItemLabels(TDuded3& globe, const std::vector<TGlobeLayer*>& itemLayers);

// What a map window runs after a zoom (itemPassRuns 1) or a pan or paint (2): measure, ArrangeFlightLabels,
// RefreshFlightSymbols, ArrangeItemLabels the given number of times.
void RunLabelPasses(TDuded3& globe, TGlobeLayer& symbols, const std::vector<TGlobeLayer*>& itemLayers, int itemPassRuns);

}  // namespace skyloom
