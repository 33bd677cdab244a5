#pragma once
// Composing a game frame or a title picture on the back buffer and showing
// it on the screen.
#include "client/display/Display.h"
#include "client/display/FrameMotion.h"
#include "world/World.h"

// Draws the map, objects, bullets, bars and players and presents the frame.
// A lost surface is restored (RestoreAll) and the call repeated; a failed
// restore drops the frame unpresented. With a motion prepared for this frame
// the players and the bullets in flight are drawn where it places them
// between two ticks; without one, on the world's places.
void Render(TDisplay& display, const TWorld& world, const TFrameMotion* motion = nullptr);

// Whether Render draws player `slot` (1..MaxSlot): alive and present.
bool SoldierShown(const TWorld& world, int slot);
// Where Render draws player `slot` (0..MaxSlot), the sprite's top-left:
// where the motion places it, or the world's place without one. What is
// laid over the picture (the names) takes its places from here too.
TPoint SoldierPlace(const TWorld& world, int slot, const TFrameMotion* motion);

// Title picture 1 or 2 on a black back buffer, then presented, under the
// same rule with RestoreShow1 / RestoreShow2.
void RenderShow1(TDisplay& display);
void RenderShow2(TDisplay& display);
