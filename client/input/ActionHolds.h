#pragma once
// The keyboard and every game pad hold actions at once: a held action
// (running, climbing, firing) lasts while any of them holds it, so letting go
// on one does not stop what another still holds. Actions done once per press
// (jumping, leaving, buying) happen at each source's own press.
#include <map>
#include <vector>

#include "client/input/Actions.h"

struct TActionChange {
  TAction Action = TAction::Left;
  bool Down = true;  // false: a held action was let go of by its last holder
  bool operator==(const TActionChange&) const = default;
};

class TActionHolds {
public:
  // The keyboard's source; pads use their own ids, 0 and up.
  static constexpr int Keyboard = -1;

  // What the source holds now. Returns the changes for the rules: a held
  // action's first holder and last release, a press-once action's press by
  // this source.
  std::vector<TActionChange> Hold(int source, TActionSet held);
  std::vector<TActionChange> Press(int source, TAction action);
  std::vector<TActionChange> Release(int source, TAction action);

  // What any source holds.
  TActionSet Held() const;

private:
  std::map<int, TActionSet> FSources;  // sources holding something
};
