#pragma once
// Whoever presses one client's keys: a bot's brain, or a scripted player in
// the match simulator.
#include <memory>

#include "bots/core/MapNav.h"
#include "world/PlayerInput.h"
#include "world/World.h"

class TKeySource {
public:
  virtual ~TKeySource() = default;
  // The announced map is loaded; `nav` is shared by every bot on it.
  virtual void MapLoaded(std::shared_ptr<const TMapNav> nav) { (void)nav; }
  // Before each tick: its input, from what the client knows.
  virtual TPlayerInput Think(const TWorld& world) = 0;
};
