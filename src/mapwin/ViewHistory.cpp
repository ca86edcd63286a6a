/*
 * Keeps a list of view set-up texts and a position in it; Push appends, and the Step calls move
 * the position.
 */
#include "mapwin/ViewHistory.h"

namespace skyloom {

bool ViewHistory::Push(const std::string& setup) {
  // The short-circuit calls Current only on a non-empty list; a match with the last entry, the
  // current one or the applied text changes nothing.
  if (!entries_.empty() && (entries_.back() == setup || Current() == setup || appliedAs_ == setup)) return false;
  appliedAs_.clear();
  entries_.push_back(setup);
  position_ = Count() - 1;
  return true;
}

void ViewHistory::Clear() {
  entries_.clear();
  appliedAs_.clear();
  position_ = 0;
}

bool ViewHistory::StepBack() {
  if (!CanStepBack()) return false;
  --position_;
  appliedAs_.clear();
  return true;
}

bool ViewHistory::StepForward() {
  if (!CanStepForward()) return false;
  ++position_;
  appliedAs_.clear();
  return true;
}

}  // namespace skyloom
