#pragma once
// The view history of one map window: set-up texts, oldest first, and the position of the current one.
#include <string>
#include <vector>

namespace skyloom {

class ViewHistory {
 public:
  // Appends at the end (also after stepping back) and moves the position there. A text equal to the last entry
  // or to the entry at the position (the view did not change) is not added; returns whether it was.
  bool Push(const std::string& setup);
  void Clear();
  // The text of the view that applying the current entry produced: the engine may round the restored view to a
  // text of its own, and recording that unchanged view again must not add an entry either.
  void NoteAppliedAs(std::string setup) { appliedAs_ = std::move(setup); }
  // Step the position; false (and nothing moves) at the end of the list or when it is empty.
  bool StepBack();
  bool StepForward();

  bool Empty() const { return entries_.empty(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  int Position() const { return position_; }
  const std::string& Current() const { return entries_.at(static_cast<std::size_t>(position_)); }
  const std::vector<std::string>& Entries() const { return entries_; }
  // The enable states of "Zoom Back" and "Zoom Forward".
  bool CanStepBack() const { return !entries_.empty() && position_ > 0; }
  bool CanStepForward() const { return !entries_.empty() && position_ < Count() - 1; }

 private:
  std::vector<std::string> entries_;
  int position_ = 0;
  std::string appliedAs_;
};

}  // namespace skyloom
