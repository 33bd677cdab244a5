#include "client/display/Render.h"

#include "client/display/SheetGeometry.h"
#include "world/Presence.h"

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

namespace {

constexpr TRect WholeScreen{0, 0, ScreenWidth, ScreenHeight};

// Black, the map picture, then each object cell of the current animation
// frame, onto `dest`. False when a failed restore dropped the picture.
bool DrawMapAndObjects(TDisplay& display, const TWorld& world, TSurface* dest) {
  const TRestore restore = &TDisplay::RestoreAll;
  const TSurface* map = display.FDDSMap.get();
  const TSurface* anim = display.FDDSAnim.get();
  if (!Draw(display, restore, [&] { return FillSurface(dest, 0); })) return false;
  if (!Draw(display, restore, [&] { return BltFast(dest, 0, 0, map, WholeScreen, TBltKey::Opaque); }))
    return false;
  for (int r = 1; r <= MapRows; ++r) {
    for (int c = 1; c <= MapColumns; ++c) {
      const int value = world.FObjects[r][c];
      if (value == 0) continue;
      const TRect cell = Sheet::ObjectCellOf(value, world.FTileFrame);
      if (!Draw(display, restore, [&] {
            return BltFast(dest, CellSize * (c - 1), CellSize * (r - 1), anim, cell, TBltKey::SourceKey);
          }))
        return false;
    }
  }
  return true;
}

// A lost sheet must go through the restore rule, so it makes the layer stale.
bool LayerIsCurrent(const TSceneLayer& layer, const TDisplay& display, const TWorld& world) {
  const TSurface* map = display.FDDSMap.get();
  const TSurface* anim = display.FDDSAnim.get();
  return layer.Valid && layer.Generation == display.FGeneration && layer.Map == map && layer.Anim == anim &&
         !(map && map->FLost) && !(anim && anim->FLost) && layer.Objects == world.FObjects;
}

bool ComposeLayer(TDisplay& display, const TWorld& world, TSceneLayer& layer) {
  layer.Valid = false;
  if (!layer.Surface) layer.Surface = std::make_unique<TSurface>(ScreenWidth, ScreenHeight);
  if (!DrawMapAndObjects(display, world, layer.Surface.get())) return false;
  // After any restore the drawing went through, so that it counts as seen.
  layer.Generation = display.FGeneration;
  layer.Map = display.FDDSMap.get();
  layer.Anim = display.FDDSAnim.get();
  layer.Objects = world.FObjects;
  layer.Valid = true;
  return true;
}

}  // namespace

void Render(TDisplay& display, const TWorld& world, const TFrameMotion* motion) {
  TSurface* back = display.FDDSBack.get();
  if (!back) return;
  const TRestore restore = &TDisplay::RestoreAll;
  const TSurface* bullet = display.FDDSBullet.get();
  const TSurface* gauge = display.FDDSGauge.get();
  const TSurface* warior = display.FDDSWarior.get();

  // The map and its objects: copied whole from the kept layer, which covers
  // the frame, so no fill is needed; or drawn here as they always were.
  if (display.FScene.Enabled && world.FTileFrame <= 1) {
    TSceneLayer& layer = display.FScene.Frames[world.FTileFrame];
    if (!LayerIsCurrent(layer, display, world) && !ComposeLayer(display, world, layer)) return;
    const TSurface* scene = layer.Surface.get();
    if (!Draw(display, restore, [&] { return BltFast(back, 0, 0, scene, WholeScreen, TBltKey::Opaque); }))
      return;
  } else if (!DrawMapAndObjects(display, world, back)) {
    return;
  }

  for (int i = 1; i <= MaxBulletSlot; ++i) {
    const TBullet& b = world.Bullets[i];
    if (b.Free != 0) continue;
    const TRect cell = Sheet::BulletCellOf(b.Dir, b.Team, world.FBulletFrame);
    const TPoint at = motion ? motion->Bullet(world, i) : TPoint{b.X, b.Y};
    if (!Draw(display, restore, [&] { return BltFast(back, at.X, at.Y, bullet, cell, TBltKey::SourceKey); }))
      return;
  }

  const struct {
    int Band;
    int32_t Value;
    int32_t Y;
  } bars[] = {{Sheet::AmmoBand, world.FAmmo, 0},
              {Sheet::HealthBand, world.LocalPlayer().Health, 11},
              {Sheet::MoneyBand, world.FMoney, 21}};
  for (const auto& bar : bars) {
    const TRect cell = Sheet::GaugeCellOf(bar.Band, bar.Value);
    if (!Draw(display, restore, [&] { return BltFast(back, 650, bar.Y, gauge, cell, TBltKey::SourceKey); }))
      return;
  }

  for (int p = 1; p <= MaxSlot; ++p) {
    if (!SoldierShown(world, p)) continue;
    const TPlayerState& player = world.Players[p];
    // A player who has pressed no arrow yet (an older client's) still shows.
    const uint8_t dir = player.Dir == DirNone ? DefaultFacing(TeamOf(player.Team)) : player.Dir;
    const TRect cell = Sheet::PlayerCell(dir, player.Firing, player.Step, player.Team);
    const TPoint at = SoldierPlace(world, p, motion);
    if (!Draw(display, restore, [&] { return BltFast(back, at.X, at.Y, warior, cell, TBltKey::SourceKey); }))
      return;
  }

  Present(display, restore);
}

bool SoldierShown(const TWorld& world, int slot) {
  return world.Players[slot].Health != 0 && IsPresent(world, slot);
}

TPoint SoldierPlace(const TWorld& world, int slot, const TFrameMotion* motion) {
  if (motion) return motion->Player(slot);
  const TPlayerState& player = world.Players[slot];
  return TPoint{player.X, player.Y};
}

void RenderShow1(TDisplay& display) { RenderShow(display, display.FDDSShow1, &TDisplay::RestoreShow1); }

void RenderShow2(TDisplay& display) { RenderShow(display, display.FDDSShow2, &TDisplay::RestoreShow2); }
