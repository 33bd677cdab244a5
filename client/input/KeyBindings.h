#pragma once
// Which key does which action: one key per action, no key for two. Keys are
// the window system's key codes as plain ints (Qt's, given by the window);
// a Latin letter's code is its upper-case ASCII code.
#include <optional>
#include <utility>
#include <vector>

#include "client/input/Actions.h"

// A key per action, indexed by ActionIndex; 0 for none.
using TKeyTable = std::array<int, ActionCount>;

// A letter of the Russian layout as the Latin key it shares ('И' is B), so a
// binding holds in either layout; any other key as it is.
int LayoutFreeKey(int key);

// Why a key cannot be given to an action.
enum class TRefusalKind {
  NoKey,  // no key at all (0, a negative code)
  Fixed,  // one of the game's fixed keys (chat, scoreboard, sound)
  Taken,  // another action has it
};

struct TRebindRefusal {
  TRefusalKind Kind = TRefusalKind::NoKey;
  TAction Holder = TAction::Left;  // for Taken: the action holding the key
  bool operator==(const TRebindRefusal&) const = default;
};

class TKeyBindings {
public:
  // defaults: the keys a new player has; fixed: keys no action may take.
  TKeyBindings(TKeyTable defaults, std::vector<int> fixed);

  int KeyOf(TAction action) const { return FKeys[ActionIndex(action)]; }
  const TKeyTable& Keys() const { return FKeys; }
  const TKeyTable& Defaults() const { return FDefaults; }
  // The action a pressed key does, in either layout; none for a key no
  // action has.
  std::optional<TAction> ActionOf(int key) const;

  // Gives the key to the action, unless refused; the action's own key again
  // is no change.
  std::optional<TRebindRefusal> Rebind(TAction action, int key);
  void Reset() { FKeys = FDefaults; }

  // The keys a file asks for, in its order: each pair over the defaults,
  // except one with no key or a fixed key, or whose key or action an earlier
  // pair took. An action no pair names keeps its default, unless a pair gave
  // that key away: then it has none until the player gives it one.
  void Take(const std::vector<std::pair<TAction, int>>& pairs);

private:
  std::optional<TRefusalKind> Unusable(int key) const;

  TKeyTable FDefaults;
  std::vector<int> FFixed;
  TKeyTable FKeys;
};
