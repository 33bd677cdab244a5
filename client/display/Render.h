#pragma once
// Composing a game frame or a title picture on the back buffer and showing
// it on the screen.
#include "client/display/Display.h"
#include "client/world/World.h"

// The game window's two game timers: Timer1 (500 ms animation and respawn)
// and Timer2 (100 ms game tick). Each call enables its timer if it is off.
class TGameTimers {
public:
  virtual ~TGameTimers() = default;
  virtual void EnableTimer1IfOff() = 0;
  virtual void EnableTimer2IfOff() = 0;
};

// Starts both game timers, then, while world.FGameRunning is 1, draws the
// map, objects, bullets, bars and players and presents the frame. A lost
// surface is restored (RestoreAll) and the call repeated; a failed restore
// drops the frame unpresented.
void Render(TDisplay& display, const TWorld& world, TGameTimers& timers);

// Title picture 1 or 2 on a black back buffer, then presented, under the
// same rule with RestoreShow1 / RestoreShow2.
void RenderShow1(TDisplay& display);
void RenderShow2(TDisplay& display);
