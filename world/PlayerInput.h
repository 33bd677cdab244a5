#pragma once
// The player's command: the one way into the rules for a keyboard, a pad, a
// bot's brain or anything else that plays. Arrows and fire are held and act
// at every tick; a jump and a purchase are presses and act at once.
#include <cstdint>

struct TWorld;

struct TPlayerInput {
  uint8_t Up = 0, Down = 0, Right = 0, Left = 0;  // arrows, 1 while held: climb and run
  uint8_t Fire = 0;  // 1 while held: a shot every tick while ammunition lasts
  uint8_t Jump = 0;  // 1: pressed now; a jump starts where one may
  uint8_t Buy = 0;   // 1: pressed now; ammunition refilled inside the own base
  bool operator==(const TPlayerInput&) const = default;
};

// What of an input lasts beyond the moment: the arrows and fire.
constexpr TPlayerInput HeldPart(const TPlayerInput& input) {
  return TPlayerInput{input.Up, input.Down, input.Right, input.Left, input.Fire, 0, 0};
}

// The input takes effect now, in this order: fire let go of clears the own
// record's Firing, so the next state line stops the others' shots; what is
// held is kept for the ticks (TWorld::FHeld); a jump starts where one may;
// a purchase refills inside the own base. The jump and the purchase are
// noted as events. A held input given again changes nothing.
void TakeInput(TWorld& world, const TPlayerInput& input);
