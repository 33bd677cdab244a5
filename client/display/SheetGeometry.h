#pragma once
// Where each picture lies on its sprite sheet, and the sheets' sizes. The
// frame takes its cells from here and the art generator draws them here.
// Plain constants and functions: no Qt, nothing to link.
#include <algorithm>
#include <cstdint>

#include "client/display/Surface.h"
#include "world/Geometry.h"

namespace Sheet {

// warior.bmp: soldiers. Columns: facing 1..4, then the same four firing.
// Rows: walking frame 0/1 for team 0, then from row 121 for team 1.
constexpr int SoldierCell = PlayerSize;
constexpr int WariorWidth = 8 * SoldierCell, WariorHeight = 241;
constexpr int FiringColumnStep = 4 * SoldierCell;
constexpr int TeamRowStep = 121;  // row 120 lies between the teams, unused

// anim.bmp: objects 1..5, two 40x40 animation frames each, side by side.
constexpr int ObjectCell = 40;
constexpr int AnimWidth = 10 * ObjectCell, AnimHeight = ObjectCell;

// gauge.bmp: three 10-row bands (health, ammunition, money); each bar shows
// its band's first 20 columns plus one per unit of value.
constexpr int GaugeBand = 10, GaugeLabel = 20;
constexpr int GaugeWidth = 120, GaugeHeight = 40;
constexpr int HealthBand = 0, AmmoBand = 1, MoneyBand = 2;

// bullet.bmp: 10x10 tracers, a column per direction 1..4, a row per
// animation frame; team 1's start at row 21.
constexpr int BulletCell = 10;
constexpr int BulletWidth = 80, BulletHeight = 40;
constexpr int BulletTeamRowStep = 21;

// stone.bmp: the ten 20x20 terrain tiles, digit d at x = 20d.
constexpr int Tile = CellSize;
constexpr int StoneWidth = 10 * Tile;

// A cell off its sheet simply fails its copy.
constexpr TRect PlayerCell(int dir, int firing, int step, int team) {
  const int32_t left = SoldierCell * (dir - 1) + FiringColumnStep * firing;
  const int32_t top = SoldierCell * step + TeamRowStep * team;
  return {left, top, left + SoldierCell, top + SoldierCell};
}

constexpr TRect ObjectCellOf(int value, int frame) {
  const int32_t left = 2 * ObjectCell * (value - 1) + ObjectCell * frame;
  return {left, 0, left + ObjectCell, ObjectCell};
}

// A team-1 cell starts 21 rows down but ends only 20 rows down: 9 rows high.
constexpr TRect BulletCellOf(int dir, int team, int frame) {
  return {BulletCell * (dir - 1), BulletCell * frame + BulletTeamRowStep * team, BulletCell * dir,
          BulletCell * frame + BulletCell + 2 * BulletCell * team};
}

constexpr TRect GaugeCellOf(int band, int32_t value) {
  const int64_t right = std::min<int64_t>(int64_t{value} + GaugeLabel, INT32_MAX);
  return {0, GaugeBand * band, static_cast<int32_t>(right), GaugeBand * band + GaugeBand};
}

}  // namespace Sheet
