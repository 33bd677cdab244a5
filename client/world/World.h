#pragma once
// Everything one client knows about the game. The game window owns one TWorld
// for the life of the program; every rule of the game reads and writes it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "client/world/BulletTable.h"
#include "client/world/Events.h"
#include "client/world/Geometry.h"
#include "client/world/Grid.h"
#include "client/world/MapView.h"
#include "client/world/PlayerState.h"
#include "client/world/SpreadRandom.h"
#include "protocol/Limits.h"

struct TWorld {
  std::filesystem::path FBaseDir;  // working directory at start-up; settings.txt is read here
  std::filesystem::path FDataDir;  // where images/ and maps/ were found; FBaseDir when empty
  std::string FMapName;            // map file announced by the server (cp1251)
  std::string FCallsign;           // own slot as decimal text; "0" before the handshake
  std::string FTeam;               // "0" Terrorists or "1" CounterTerrorists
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
  uint8_t FGameRunning = 0;  // frames are drawn only while 1
  uint8_t FMySlot = 0;       // own slot 0..10; always a valid index into Players
  uint8_t FKeyUp = 0, FKeyDown = 0, FKeyRight = 0, FKeyLeft = 0, FKeyFire = 0;
  uint8_t FJumping = 0;   // a jump is in progress
  uint8_t FFalling = 0;   // the local player fell during this tick
  uint8_t FJumpStep = 0;  // ticks into the jump, 0..4
  uint8_t FIntroStage = 0;

  // Slots 1..MaxSlot; slot 0 is the scratch record used before the handshake.
  TPlayerTable Players{};
  TBulletTable Bullets;

  TSpreadRandom FSpread;  // starts from the same state on every run
  TEventList FEvents;     // what happened since the window last took them (Events.h)

  // The world's own clock, in game ticks run so far, and the tick at which
  // each slot's last state line arrived (-1: never). A player gone silent is
  // neither drawn nor hit (Presence.h).
  uint32_t FTick = 0;
  std::array<int64_t, MaxSlot + 1> FHeardAtTick = MakeNeverHeard();

  TPlayerState& LocalPlayer() { return Players[FMySlot]; }
  const TPlayerState& LocalPlayer() const { return Players[FMySlot]; }
  TMapView Map() const { return TMapView{FPassable, FLadder}; }
  const std::filesystem::path& DataDir() const { return FDataDir.empty() ? FBaseDir : FDataDir; }

private:
  static std::array<int64_t, MaxSlot + 1> MakeNeverHeard() {
    std::array<int64_t, MaxSlot + 1> never{};
    never.fill(-1);
    return never;
  }
};
