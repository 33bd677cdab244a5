#pragma once
// Who is still in the game. A player whose client stopped sending (it left,
// crashed or lost the network) would otherwise stand on every screen for the
// rest of the game, taking hits that pay its shooters. No message says so:
// silence does.
#include <cstdint>

#include "world/BulletTable.h"
#include "world/Ticks.h"
#include "world/World.h"

// Three seconds.
constexpr uint32_t SilenceTicks = 3 * TicksPerSecond;

// The local player always; another player unless its state lines, having
// come, stopped SilenceTicks ago or more.
bool IsPresent(const TWorld& world, int slot);
// Another player this client hears from: its state lines have come and not
// stopped. A slot nobody ever spoke for is an empty record, not a player;
// the local player is never another.
bool IsOtherInGame(const TWorld& world, int slot);
// IsPresent for slots 0..MaxSlot.
TSlotMask PresentSlots(const TWorld& world);
// A state line from `slot` arrived now.
void HeardFrom(TWorld& world, int slot);
