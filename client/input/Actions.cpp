/*
 * Maps each action to its field of the rules' input and to its word in keys.txt, both by the
 * action's index.
 */
#include "client/input/Actions.h"


namespace {

// Kept in TAction's order, because ActionWord and ActionOfWord index this array by ActionIndex.
constexpr std::array<std::string_view, ActionCount> Words{"left", "right", "up",    "down",
                                                          "jump", "fire",  "leave", "buy"};

}  // namespace

TPlayerInput WithAction(TPlayerInput input, TAction action, bool down) {
  // Letting go of Jump or Buy writes 0, which clears a press still in the input.
  const uint8_t value = down ? 1 : 0;
  switch (action) {
    case TAction::Left: input.Left = value; break;
    case TAction::Right: input.Right = value; break;
    case TAction::Up: input.Up = value; break;
    case TAction::Down: input.Down = value; break;
    case TAction::Fire: input.Fire = value; break;
    case TAction::Jump: input.Jump = value; break;
    case TAction::Buy: input.Buy = value; break;
    case TAction::Leave: break;
  }
  return input;
}

std::string_view ActionWord(TAction action) { return Words[ActionIndex(action)]; }

// An exact, case-sensitive match; an unknown word gives nullopt.
std::optional<TAction> ActionOfWord(std::string_view word) {
  for (const TAction action : AllActions)
    if (Words[ActionIndex(action)] == word) return action;
  return std::nullopt;
}
