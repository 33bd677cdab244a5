#pragma once
// The display device: the screen, the back buffer every picture is composed
// on, and the off-screen pictures it is composed from. The game window owns
// one for the life of the program.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "client/display/Surface.h"
#include "client/world/Geometry.h"  // ScreenWidth x ScreenHeight, the one display mode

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
