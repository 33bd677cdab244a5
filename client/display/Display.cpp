/*
 * Manages the lifetime of TDisplay's surfaces, each held in a unique_ptr field. CreateSurface and
 * every restore bump FGeneration, so scene compositions tagged with an older generation count as
 * stale. The three restore methods pass fixed surface lists through one helper. FormDestroy, only
 * while the device is open, releases each field in a fixed order and reports each name through
 * FOnRelease, ending with "FDD".
 */
#include "client/display/Display.h"

#include <initializer_list>

namespace {

TDDResult RestoreInOrder(std::initializer_list<TSurface*> surfaces) {
  for (TSurface* surface : surfaces)
    if (surface && RestoreSurface(*surface) != TDDResult::Ok) return TDDResult::Failed;
  return TDDResult::Ok;
}

}  // namespace

TDDResult TDisplay::CreateSurface(std::unique_ptr<TSurface>& field, int width, int height) {
  // Bumped before the size check: the old surface is dropped either way, so its compositions are
  // stale even when creation fails.
  ++FGeneration;
  field.reset();
  // On a zero or negative size the field stays empty and Failed is returned.
  if (width <= 0 || height <= 0) return TDDResult::Failed;
  field = std::make_unique<TSurface>(width, height);
  return TDDResult::Ok;
}

TDDResult TDisplay::CreatePrimary() { return CreateSurface(FDDSPrimary, ScreenWidth, ScreenHeight); }

TDDResult TDisplay::CreateBackBuffer() {
  if (FFailBackBuffer) {
    FDDSBack.reset();
    return TDDResult::Failed;
  }
  return CreateSurface(FDDSBack, ScreenWidth, ScreenHeight);
}

TDDResult TDisplay::RestoreAll() {
  ++FGeneration;
  return RestoreInOrder({FDDSPrimary.get(), FDDSBullet.get(), FDDSGauge.get(), FDDSWarior.get(),
                         FDDSAnim.get(), FDDSMap.get(), FDDSBack.get()});
}

TDDResult TDisplay::RestoreShow1() {
  ++FGeneration;
  return RestoreInOrder({FDDSPrimary.get(), FDDSShow1.get(), FDDSBack.get()});
}

TDDResult TDisplay::RestoreShow2() {
  ++FGeneration;
  return RestoreInOrder({FDDSPrimary.get(), FDDSShow2.get(), FDDSBack.get()});
}

void TDisplay::Release(std::unique_ptr<TSurface>& field, std::string_view name) {
  // An empty field reports nothing, so FOnRelease hears only of surfaces that existed.
  if (!field) return;
  field.reset();
  if (FOnRelease) FOnRelease(name);
}

void TDisplay::FormDestroy() {
  if (!FDD) return;
  Release(FDDSBullet, "FDDSBullet");
  Release(FDDSShow2, "FDDSShow2");
  Release(FDDSShow1, "FDDSShow1");
  Release(FDDSGauge, "FDDSGauge");
  Release(FDDSBack, "FDDSBack");
  Release(FDDSAnim, "FDDSAnim");
  Release(FDDSMap, "FDDSMap");
  Release(FDDSWarior, "FDDSWarior");
  Release(FDDSPrimary, "FDDSPrimary");
  FDD = false;
  if (FOnRelease) FOnRelease("FDD");
}
