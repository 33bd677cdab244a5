#pragma once
// Everything one client knows about the game. The game window owns one TWorld
// for the life of the program; every rule of the game reads and writes it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "client/world/Grid.h"
#include "client/world/SpreadRandom.h"

// Player slots 1..10; slot 0 is the scratch record used before the handshake.
constexpr int MaxPlayerSlot = 10;
// Bullet slots 1..10000; index 0 is never used.
constexpr int MaxBulletSlot = 10000;
// The map: 40 columns by 30 rows of 20-pixel cells.
constexpr int MapColumns = 40;
constexpr int MapRows = 30;
constexpr int MapLines = 60;   // terrain rows 1..30, then object rows 31..60
constexpr int CellSize = 20;

// Facing and flight directions. 0 means no arrow key pressed yet.
constexpr uint8_t DirNone = 0;
constexpr uint8_t DirDown = 1;
constexpr uint8_t DirUp = 2;
constexpr uint8_t DirRight = 3;
constexpr uint8_t DirLeft = 4;

struct TPlayerState {
  int32_t X = 0;       // left edge of the 60x60 sprite, pixels
  int32_t Y = 0;       // top edge of the sprite, pixels; feet on row Y+60
  uint8_t Dir = 0;     // facing, DirNone..DirLeft
  uint8_t Step = 0;    // walking frame 0/1
  uint8_t Team = 0;    // 0 Terrorists, 1 CounterTerrorists
  uint8_t Firing = 0;  // 1 while shooting
  uint8_t Health = 0;  // 0..100; 0 = dead: neither drawn nor hit
};

struct TBullet {
  int32_t X = 0;       // the bullet's one pixel
  int32_t Y = 0;
  uint16_t Team = 0;   // shooter's team; picks the picture only
  uint16_t Dir = 0;    // flight direction, fixed at creation
  uint8_t Free = 1;    // 1 free, 0 in flight
  uint8_t Owner = 0;   // shooter's slot; decides who earns money
};

struct TWorld {
  std::filesystem::path FBaseDir;  // working directory at start-up
  std::string FMapName;            // map file announced by the server (cp1251)
  std::string FCallsign;           // own slot as decimal text; "0" before the handshake
  std::string FTeam;               // "0" Terrorists or "1" CounterTerrorists
  uint16_t FAmmo = 0;              // shots left, 0..100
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

  std::array<TPlayerState, MaxPlayerSlot + 1> Players{};
  std::array<TBullet, MaxBulletSlot + 1> Bullets{};

  TSpreadRandom FSpread;  // starts from the same state on every run

  TPlayerState& LocalPlayer() { return Players[FMySlot]; }
  const TPlayerState& LocalPlayer() const { return Players[FMySlot]; }
};
