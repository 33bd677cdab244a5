#include "bots/fleet/BotNames.h"

#include <array>

#include "protocol/Limits.h"

namespace {

// As many as a run has bots; Russian, as the game's players are.
constexpr std::array<std::string_view, MaxSlot> Names = {
    "Аня", "Борис", "Вера", "Глеб", "Даша", "Егор", "Жанна", "Захар", "Ирина", "Кирилл",
};

}  // namespace

std::string_view BotName(int number) {
  return Names[static_cast<std::size_t>(number - 1) % Names.size()];
}
