#pragma once
// The rules' state: everything one client knows about the game. The game
// window and each bot own one for the life of their client; every rule reads
// and writes it. Paths, the title and window flags are the client's own
// (client/Session.h).
#include <array>
#include <cstdint>
#include <string>

#include "world/BulletTable.h"
#include "world/Events.h"
#include "world/Geometry.h"
#include "world/Grid.h"
#include "world/MapView.h"
#include "world/PlayerInput.h"
#include "world/PlayerState.h"
#include "world/SpreadRandom.h"
#include "world/Teams.h"
#include "protocol/Limits.h"

struct TWorld {
  std::string FMapName;            // map file announced by the server (cp1251); a bare name or empty
  uint8_t FTeam = TeamTerrorists;  // own team, TeamTerrorists or TeamCounterTerrorists (ChooseTeam)
  uint16_t FAmmo = 0;              // shots left, 0..FullAmmo
  int32_t FMoney = 0;              // 0..100

  // Map lines 1..60 as read, characters 1..40; index 0 of each is unused.
  // A character past the end of a short line is '\0'.
  std::array<std::array<char, MapColumns + 1>, MapLines + 1> FMapText{};
  // Objects 0..5 (0 = nothing), rows 1..30, columns 1..40; index 0 unused.
  std::array<std::array<uint8_t, MapColumns + 1>, MapRows + 1> FObjects{};
  TGrid FPassable;  // 1 = passable
  TGrid FLadder;    // 1 = ladder

  uint8_t FTileFrame = 0;    // map objects' animation frame, 0/1
  uint8_t FBulletFrame = 0;  // bullets' animation frame, 0/1
  uint8_t FMySlot = 0;       // own slot 0..10, 0 before the handshake; always a valid index into Players
  TPlayerInput FHeld;     // the arrows and fire held now (TakeInput); never a press
  uint8_t FJumping = 0;   // a jump is in progress
  uint8_t FFalling = 0;   // the local player fell during this tick
  uint8_t FJumpStep = 0;  // ticks into the jump, 0..4

  // Slots 1..MaxSlot; slot 0 is the scratch record used before the handshake.
  TPlayerTable Players{};
  TBulletTable Bullets;

  TSpreadRandom FSpread;  // starts from the same state on every run
  TEventList FEvents;     // what happened in this tick so far (Events.h)

  // The world's own clock, in game ticks run so far, and the tick at which
  // each slot's last state line arrived (-1: never). A player gone silent is
  // neither drawn nor hit (Presence.h).
  uint32_t FTick = 0;
  std::array<int64_t, MaxSlot + 1> FHeardAtTick = MakeNeverHeard();

  TPlayerState& LocalPlayer() { return Players[FMySlot]; }
  const TPlayerState& LocalPlayer() const { return Players[FMySlot]; }
  TMapView Map() const { return TMapView{FPassable, FLadder}; }

private:
  static std::array<int64_t, MaxSlot + 1> MakeNeverHeard() {
    std::array<int64_t, MaxSlot + 1> never{};
    never.fill(-1);
    return never;
  }
};

// The lobby's (or a bot's) choice of side, before the handshake places the
// own record by it.
inline void ChooseTeam(TWorld& world, int team) { world.FTeam = TeamOf(team); }
