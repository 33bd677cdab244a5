#include "client/display/Render.h"

#include <algorithm>
#include <cstdint>

namespace {

using TRestore = TDDResult (TDisplay::*)();

// The lost-surface rule: restore and repeat while the call reports a lost
// surface. False when a restore failed and the picture must be dropped.
template <typename TCall>
bool Draw(TDisplay& display, TRestore restore, TCall&& call) {
  while (call() == TDDResult::SurfaceLost)
    if ((display.*restore)() != TDDResult::Ok) return false;
  return true;
}

// Sheet cells; a cell off its sheet simply fails its copy.
TRect ObjectCell(int value, int frame) {
  const int32_t left = 80 * (value - 1) + 40 * frame;
  return {left, 0, left + 40, 40};
}

// A team-1 cell starts 21 rows down but ends only 20 rows down: 9 rows high.
TRect BulletCell(int dir, int team, int frame) {
  return {10 * (dir - 1), 10 * frame + 21 * team, 10 * dir, 10 * frame + 10 + 20 * team};
}

// Each bar shows its band's first 20 columns plus one per unit of value.
TRect GaugeCell(int band, int32_t value) {
  const int64_t right = std::min<int64_t>(int64_t{value} + 20, INT32_MAX);
  return {0, 10 * band, static_cast<int32_t>(right), 10 * band + 10};
}
constexpr int HealthBand = 0, AmmoBand = 1, MoneyBand = 2;

TRect PlayerCell(const TPlayerState& p) {
  const int32_t left = 60 * (p.Dir - 1) + 240 * p.Firing;
  const int32_t top = 60 * p.Step + 121 * p.Team;
  return {left, top, left + 60, top + 60};
}

// Back buffer onto the screen; the window hears of it.
bool Present(TDisplay& display, TRestore restore) {
  TSurface* back = display.FDDSBack.get();
  TDDResult result = TDDResult::Failed;
  const bool kept = Draw(display, restore, [&] {
    result = BltFast(display.FDDSPrimary.get(), 0, 0, back, {0, 0, back->FWidth, back->FHeight},
                     TBltKey::Opaque);
    return result;
  });
  if (kept && result == TDDResult::Ok && display.FOnPresent) display.FOnPresent();
  return kept;
}

void RenderShow(TDisplay& display, const std::unique_ptr<TSurface>& show, TRestore restore) {
  TSurface* back = display.FDDSBack.get();
  if (!back) return;
  if (!Draw(display, restore, [&] { return FillSurface(back, 0); })) return;
  if (!Draw(display, restore, [&] {
        const TSurface* source = show.get();
        const TRect whole = source ? TRect{0, 0, source->FWidth, source->FHeight} : TRect{};
        return BltFast(back, 0, 0, source, whole, TBltKey::Opaque);
      }))
    return;
  Present(display, restore);
}

}  // namespace

void Render(TDisplay& display, const TWorld& world, TGameTimers& timers) {
  timers.EnableTimer1IfOff();
  timers.EnableTimer2IfOff();
  if (world.FGameRunning != 1) return;

  TSurface* back = display.FDDSBack.get();
  if (!back) return;
  const TRestore restore = &TDisplay::RestoreAll;
  const TSurface* map = display.FDDSMap.get();
  const TSurface* anim = display.FDDSAnim.get();
  const TSurface* bullet = display.FDDSBullet.get();
  const TSurface* gauge = display.FDDSGauge.get();
  const TSurface* warior = display.FDDSWarior.get();

  if (!Draw(display, restore, [&] { return FillSurface(back, 0); })) return;
  if (!Draw(display, restore, [&] { return BltFast(back, 0, 0, map, {0, 0, 800, 600}, TBltKey::Opaque); }))
    return;

  for (int r = 1; r <= MapRows; ++r) {
    for (int c = 1; c <= MapColumns; ++c) {
      const int value = world.FObjects[r][c];
      if (value == 0) continue;
      const TRect cell = ObjectCell(value, world.FTileFrame);
      if (!Draw(display, restore, [&] {
            return BltFast(back, CellSize * (c - 1), CellSize * (r - 1), anim, cell, TBltKey::SourceKey);
          }))
        return;
    }
  }

  for (int i = 1; i <= MaxBulletSlot; ++i) {
    const TBullet& b = world.Bullets[i];
    if (b.Free != 0) continue;
    const TRect cell = BulletCell(b.Dir, b.Team, world.FBulletFrame);
    if (!Draw(display, restore, [&] { return BltFast(back, b.X, b.Y, bullet, cell, TBltKey::SourceKey); }))
      return;
  }

  const struct {
    int Band;
    int32_t Value;
    int32_t Y;
  } bars[] = {{AmmoBand, world.FAmmo, 0}, {HealthBand, world.LocalPlayer().Health, 11}, {MoneyBand, world.FMoney, 21}};
  for (const auto& bar : bars) {
    const TRect cell = GaugeCell(bar.Band, bar.Value);
    if (!Draw(display, restore, [&] { return BltFast(back, 650, bar.Y, gauge, cell, TBltKey::SourceKey); }))
      return;
  }

  for (int p = 1; p <= MaxPlayerSlot; ++p) {
    const TPlayerState& player = world.Players[p];
    if (player.Health == 0) continue;
    const TRect cell = PlayerCell(player);
    if (!Draw(display, restore, [&] { return BltFast(back, player.X, player.Y, warior, cell, TBltKey::SourceKey); }))
      return;
  }

  Present(display, restore);
}

void RenderShow1(TDisplay& display) { RenderShow(display, display.FDDSShow1, &TDisplay::RestoreShow1); }

void RenderShow2(TDisplay& display) { RenderShow(display, display.FDDSShow2, &TDisplay::RestoreShow2); }
