#include "client/net/ServerMessages.h"

#include "client/world/Bases.h"
#include "client/world/Bullets.h"
#include "client/world/Presence.h"
#include "platform/Cp1251.h"
#include "platform/FileNames.h"

namespace {

uint8_t Low8(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v)); }

}  // namespace

TServerMessageResult ApplyHandshake(TWorld& world, const THandshake& handshake, TLobbyView* lobby) {
  // Canonical text, so the server's check of our callsign always matches.
  world.FCallsign = std::to_string(handshake.Slot);
  if (handshake.Slot == 0) return TServerMessageResult::Overloaded;

  const int n = handshake.Slot;
  // The name is joined to our maps folder later: a hostile server must not
  // be able to point it anywhere else.
  world.FMapName = IsBareFileName(handshake.MapName) ? handshake.MapName : std::string();

  TPlayerState& me = world.Players[n];
  const bool counterTerrorist = IsCounterTerrorist(world.FTeam);
  me.Team = counterTerrorist ? 1 : 0;
  // Terrorists start wherever the record stands, which is their base's (0, 0).
  if (counterTerrorist) {
    const TPoint place = RespawnPlace(world.FTeam);
    me.X = place.X;
    me.Y = place.Y;
  }
  me.Firing = 0;
  me.Health = FullHealth;
  world.FAmmo = FullAmmo;

  if (lobby) {
    lobby->ServerFound("Сервер найден нажмите OK",
                       {"Карта: " + Cp1251ToUtf8(handshake.MapName), Cp1251ToUtf8(handshake.Info),
                        "Позывной: " + world.FCallsign});
  }
  // Last: from the next tick on, the tick moves and reports this record.
  world.FMySlot = static_cast<uint8_t>(n);
  return TServerMessageResult::Applied;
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

TServerMessageResult HandleServerMessage(TWorld& world, std::string_view message, TLobbyView* lobby) {
  if (KindOfServerMessage(message) == TMessageKind::Handshake) {
    if (const auto handshake = ParseHandshake(message)) return ApplyHandshake(world, *handshake, lobby);
    return TServerMessageResult::Applied;
  }
  if (const auto line = ParseStateLine(message)) ApplyStateLine(world, *line);
  return TServerMessageResult::Applied;
}
