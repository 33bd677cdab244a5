#pragma once
// What the player's keys and pads do, as the rules hear it: each action ends
// as the virtual key (or, for buying, the character) the keyboard always gave.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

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

// The character the rules buy on ('B'; 'b' and the Cyrillic letter on the
// same key buy too).
constexpr uint8_t BuyCharacter = 'B';

// The virtual key the rules take for the action (world/Keyboard.h); none for
// buying, which is a typed character.
std::optional<uint16_t> RulesKeyOf(TAction action);

// The action's word in keys.txt: left right up down jump fire leave buy.
std::string_view ActionWord(TAction action);
std::optional<TAction> ActionOfWord(std::string_view word);
