/*
 * Each source's held actions are kept in a map. Press and Release change one bit of the source's
 * set and pass the whole set to Hold, which compares the union of all sources before and after the
 * change.
 */
#include "client/input/ActionHolds.h"

std::vector<TActionChange> TActionHolds::Hold(int source, TActionSet held) {
  const TActionSet before = Held();
  const auto found = FSources.find(source);
  const TActionSet sourceBefore = found == FSources.end() ? TActionSet() : found->second;
  // An empty set removes the source, so FSources keeps only sources that hold something.
  if (held.none())
    FSources.erase(source);
  else
    FSources[source] = held;
  const TActionSet after = Held();

  std::vector<TActionChange> changes;
  for (const TAction action : AllActions) {
    const int i = ActionIndex(action);
    // A press-once action counts on this source's own rising edge, even if another source already
    // holds it. A held action counts only when the union changes: if the keyboard and a pad both
    // hold fire, letting go on the pad yields no change.
    if (!IsHeldAction(action)) {
      if (held[i] && !sourceBefore[i]) changes.push_back({action, true});
    } else if (before[i] != after[i]) {
      changes.push_back({action, after[i]});
    }
  }
  return changes;
}

std::vector<TActionChange> TActionHolds::Press(int source, TAction action) {
  const auto found = FSources.find(source);
  TActionSet held = found == FSources.end() ? TActionSet() : found->second;
  held.set(ActionIndex(action));
  return Hold(source, held);
}

std::vector<TActionChange> TActionHolds::Release(int source, TAction action) {
  const auto found = FSources.find(source);
  if (found == FSources.end()) return {};
  TActionSet held = found->second;
  held.reset(ActionIndex(action));
  return Hold(source, held);
}

TActionSet TActionHolds::Held() const {
  TActionSet held;
  for (const auto& [source, set] : FSources) held |= set;
  return held;
}
