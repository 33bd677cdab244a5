#include "world/ServerMessages.h"

#include "platform/FileNames.h"
#include "world/Bases.h"
#include "world/Bullets.h"
#include "world/Presence.h"

namespace {

uint8_t Low8(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v)); }

}  // namespace

void ApplyHandshake(TWorld& world, const THandshake& handshake) {
  const int n = handshake.Slot;
  // The name is joined to our maps folder later: a hostile server must not
  // be able to point it anywhere else.
  world.FMapName = IsBareFileName(handshake.MapName) ? handshake.MapName : std::string();

  TPlayerState& me = world.Players[n];
  me.Team = world.FTeam;
  // Terrorists start wherever the record stands, which is their base's (0, 0).
  if (world.FTeam == TeamCounterTerrorists) {
    const TPoint place = RespawnPlace(world.FTeam);
    me.X = place.X;
    me.Y = place.Y;
  }
  me.Firing = 0;
  me.Health = FullHealth;
  world.FAmmo = FullAmmo;
  // From the next tick on, the tick moves and reports this record.
  world.FMySlot = static_cast<uint8_t>(n);
}

void ApplyStateLine(TWorld& world, const TStateLine& line) {
  TPlayerState& p = world.Players[line.Slot];
  p.X = line.X;
  p.Y = line.Y;
  p.Dir = Low8(line.Dir);
  p.Step = Low8(line.Step);
  p.Team = Low8(line.Team);
  p.Firing = Low8(line.Firing);
  p.Health = Low8(line.Health);
  HeardFrom(world, line.Slot);
  if (p.Firing == 1) CreateBullet(world, p.X, p.Y, p.Team, p.Dir, static_cast<uint8_t>(line.Slot));
}
