#pragma once
// Keys, buying ammunition, and the half-second timer's animation and respawn.
#include <cstdint>

#include "world/World.h"

// Virtual-key codes the game reacts to: the numbers the key handlers take.
// Any other code is a key the rules ignore.
enum TVirtualKey : uint16_t { VkEnter = 13, VkEscape = 27, VkSpace = 32, VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40 };

enum class TKeyDownResult { None, Leave };

// Sets held-key flags and starts jumps. Escape asks the caller to leave
// (send the leave line, close the window). The caller draws a frame after
// every key-down, whatever the key.
TKeyDownResult KeyDown(TWorld& world, uint16_t key);

// Clears held-key flags; Enter also clears the local player's Firing.
void KeyUp(TWorld& world, uint16_t key);

// A typed character, as a code page 1251 byte: the buy key refills
// ammunition inside the own team's base.
void KeyPress(TWorld& world, uint8_t character);

// Every 500 ms: flips the objects' frame and brings a dead local player back.
void HalfSecondTick(TWorld& world);
