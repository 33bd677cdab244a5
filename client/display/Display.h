#pragma once
// The display device: the screen, the back buffer every picture is composed
// on, and the off-screen pictures it is composed from. The game window owns
// one for the life of the program.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "client/display/Surface.h"
#include "world/Geometry.h"  // ScreenWidth x ScreenHeight, the one display mode

// The map with its objects drawn on it, kept for one animation frame. Both
// change only when a map loads, a surface is made or restored, or the frame
// flips, so a game frame copies this instead of drawing 1,200 cells again.
struct TSceneLayer {
  std::unique_ptr<TSurface> Surface;  // 800x600, made on first use
  bool Valid = false;
  // What it was composed from.
  uint64_t Generation = 0;
  const TSurface* Map = nullptr;
  const TSurface* Anim = nullptr;
  std::array<std::array<uint8_t, MapColumns + 1>, MapRows + 1> Objects{};
};

struct TSceneCache {
  bool Enabled = true;      // off: every frame draws map and objects itself
  TSceneLayer Frames[2];    // one per animation frame
};

class TDisplay {
public:
  // An empty field means the surface is absent: never created, or released.
  bool FDD = false;                        // the device is open
  std::unique_ptr<TSurface> FDDSPrimary;   // the screen, 800x600
  std::unique_ptr<TSurface> FDDSBack;      // back buffer, 800x600
  std::unique_ptr<TSurface> FDDSWarior;    // player sheet, size of warior.bmp
  std::unique_ptr<TSurface> FDDSAnim;      // object sheet, 400x40
  std::unique_ptr<TSurface> FDDSGauge;     // gauge sheet, 120x40
  std::unique_ptr<TSurface> FDDSBullet;    // bullet sheet, 80x40
  std::unique_ptr<TSurface> FDDSShow1;     // title picture 1, 800x600
  std::unique_ptr<TSurface> FDDSShow2;     // title picture 2, 800x600
  std::unique_ptr<TSurface> FDDSMap;       // map picture, 800x600, made by the map loading

  // Bumped whenever a surface is made or restored: kept compositions of
  // older pictures are stale then.
  uint64_t FGeneration = 0;
  TSceneCache FScene;


  // Called each time a picture has reached the primary surface; the window
  // shows the primary's pixels then.
  std::function<void()> FOnPresent;

  bool FFailBackBuffer = false;  // test hook: creating the back buffer fails
  // Test hook: told the field name of each object FormDestroy releases.
  std::function<void(std::string_view)> FOnRelease;

  // Opens the device in the game's display mode.
  void OpenDevice() { FDD = true; }
  // A black off-screen surface into `field`, releasing what it held first.
  TDDResult CreateSurface(std::unique_ptr<TSurface>& field, int width, int height);
  // The primary surface: the screen in the display mode.
  TDDResult CreatePrimary();
  // The 800x600 back buffer; fails (creating nothing) under FFailBackBuffer.
  TDDResult CreateBackBuffer();

  // Restore a picture's surfaces in a fixed order, skipping absent ones;
  // Failed at the first that cannot be restored, the rest left as they are.
  TDDResult RestoreAll();    // primary, bullet, gauge, warior, anim, map, back
  TDDResult RestoreShow1();  // primary, title 1, back
  TDDResult RestoreShow2();  // primary, title 2, back

  // Releases every display object in the game's fixed order; nothing when
  // the device was never opened.
  void FormDestroy();

  // The screen's pixels for the window: RGB565, PrimaryWidth() per row.
  // Null while there is no primary surface.
  const uint16_t* PrimaryPixels() const { return FDDSPrimary ? FDDSPrimary->FPixels.data() : nullptr; }
  int PrimaryWidth() const { return FDDSPrimary ? FDDSPrimary->FWidth : 0; }
  int PrimaryHeight() const { return FDDSPrimary ? FDDSPrimary->FHeight : 0; }

private:
  void Release(std::unique_ptr<TSurface>& field, std::string_view name);
};
