#pragma once
// What the player's keys and pads do: the actions they are bound to, and
// each action's part of the command the rules take (world/PlayerInput.h).
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "world/PlayerInput.h"

enum class TAction : uint8_t { Left, Right, Up, Down, Jump, Fire, Leave, Buy };

constexpr int ActionCount = 8;
constexpr std::array<TAction, ActionCount> AllActions{TAction::Left, TAction::Right, TAction::Up,    TAction::Down,
                                                      TAction::Jump, TAction::Fire,  TAction::Leave, TAction::Buy};

// One bit per action, indexed by the action's number.
using TActionSet = std::bitset<ActionCount>;

constexpr int ActionIndex(TAction action) { return static_cast<int>(action); }

// Running, climbing and firing last while held; jumping, leaving and buying
// happen once per press.
constexpr bool IsHeldAction(TAction action) {
  return action == TAction::Left || action == TAction::Right || action == TAction::Up || action == TAction::Down ||
         action == TAction::Fire;
}

// `input` with the action pressed (down) or let go of: a held action is
// held or not; a jump and a purchase are presses, made only going down.
// Leaving is the window's, not the rules': the input stays as it is.
TPlayerInput WithAction(TPlayerInput input, TAction action, bool down);

// The action's word in keys.txt: left right up down jump fire leave buy.
std::string_view ActionWord(TAction action);
std::optional<TAction> ActionOfWord(std::string_view word);
