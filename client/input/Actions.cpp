#include "client/input/Actions.h"

#include "world/Keyboard.h"

namespace {

constexpr std::array<std::string_view, ActionCount> Words{"left", "right", "up",    "down",
                                                          "jump", "fire",  "leave", "buy"};

}  // namespace

std::optional<uint16_t> RulesKeyOf(TAction action) {
  switch (action) {
    case TAction::Left: return VkLeft;
    case TAction::Right: return VkRight;
    case TAction::Up: return VkUp;
    case TAction::Down: return VkDown;
    case TAction::Jump: return VkSpace;
    case TAction::Fire: return VkEnter;
    case TAction::Leave: return VkEscape;
    case TAction::Buy: break;
  }
  return std::nullopt;
}

std::string_view ActionWord(TAction action) { return Words[ActionIndex(action)]; }

std::optional<TAction> ActionOfWord(std::string_view word) {
  for (const TAction action : AllActions)
    if (Words[ActionIndex(action)] == word) return action;
  return std::nullopt;
}
