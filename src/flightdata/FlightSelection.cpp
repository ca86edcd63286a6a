/*
 * Changes the selected and followed line indexes and announces each change to every listener in
 * subscription order.
 */
#include "flightdata/FlightSelection.h"

#include <algorithm>

namespace skyloom {

void FlightSelection::Select(int lineIndex, bool force) {
  if (lineIndex == selected_ && !force) return;
  selected_ = lineIndex;
  Announce(Change::Selected);
}

void FlightSelection::Follow(int lineIndex) {
  // Any value below -1 is taken as none.
  if (lineIndex < -1) lineIndex = -1;
  // An unchanged followed index announces nothing; only Select has a force flag.
  if (lineIndex == followed_) return;
  followed_ = lineIndex;
  Announce(Change::Followed);
}

int FlightSelection::Subscribe(Listener listener) {
  // Tokens start at 1 and only grow, so each subscription gets its own token.
  const int token = nextToken_++;
  listeners_.push_back({token, std::move(listener)});
  return token;
}

void FlightSelection::Unsubscribe(int token) {
  // An unknown token removes nothing.
  std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
}

void FlightSelection::Announce(Change change) {
  // A listener may subscribe or unsubscribe while being told; work on a copy.
  const auto listeners = listeners_;
  for (const auto& e : listeners) e.listener(change);
}

}  // namespace skyloom
