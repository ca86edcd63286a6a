#pragma once
// The one owner of "which flight": the selected flight and the followed flight, as line indexes of the current
// store (-1 for none). Lists, maps and the loader read it; only its own operations write it, and every change
// is announced to the listeners (in the order they subscribed). Main thread only.
#include <functional>
#include <vector>

namespace skyloom {

class FlightSelection {
 public:
  enum class Change { Selected, Followed };
  using Listener = std::function<void(Change)>;

  int Selected() const { return selected_; }
  int Followed() const { return followed_; }
  bool IsFollowing() const { return followed_ >= 0; }

  // `force` announces the selection even when the index is unchanged (after a load the symbols were rebuilt,
  // so the same index must be applied again).
  void Select(int lineIndex, bool force = false);
  void Follow(int lineIndex);
  void StopFollowing() { Follow(-1); }

  // Returns a token for Unsubscribe.
  int Subscribe(Listener listener);
  void Unsubscribe(int token);

 private:
  void Announce(Change change);

  int selected_ = 0;  // the first record until the user selects another
  int followed_ = -1;
  struct Entry {
    int token;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextToken_ = 1;
};

}  // namespace skyloom
