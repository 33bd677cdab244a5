#pragma once
// The one place for the game's colours and sprite geometry. Every sheet draws
// from these, so changing a colour or a proportion here changes it everywhere.
#include <QRgb>

#include "client/display/SheetGeometry.h"
#include "world/Geometry.h"

// Three shades of one colour, lit from the top left.
struct TShade {
  QRgb Light, Mid, Dark;
};

namespace Pal {

constexpr QRgb Key = 0xff00ffffu;       // transparent wherever a sheet shows it
constexpr QRgb Outline = 0xff161218u;   // around every figure and object
constexpr QRgb Black = 0xff0a0a0cu;
constexpr QRgb White = 0xfff4f4ecu;

// Terrorists: desert tan, brown, dark red, warm ochre.
constexpr TShade TanJacket{0xffd8bc86u, 0xffb8985eu, 0xff8c703eu};
constexpr TShade BrownTrousers{0xff8e6440u, 0xff6e4a2eu, 0xff4e321eu};
constexpr TShade RedScarf{0xffb43a30u, 0xff8c2420u, 0xff621614u};
constexpr TShade Skin{0xffeec49au, 0xffcf9f74u, 0xffa0744eu};
constexpr TShade BrownBoots{0xff5a4030u, 0xff3e2a1eu, 0xff2a1c14u};
constexpr TShade KhakiPack{0xffa09868u, 0xff7e764cu, 0xff5a5434u};
constexpr TShade Ochre{0xffe8b448u, 0xffc48e2cu, 0xff8e621cu};
constexpr QRgb Hair = 0xff3a2618u;

// CounterTerrorists: navy, steel blue, black, cool blue.
constexpr TShade NavyJacket{0xff4e66a8u, 0xff34467eu, 0xff222e58u};
constexpr TShade NavyTrousers{0xff3c4c80u, 0xff2a3660u, 0xff1c2442u};
constexpr TShade SteelHelmet{0xffc4d6eau, 0xff94aecau, 0xff667e9cu};
constexpr TShade BlackBoots{0xff3a3a42u, 0xff24242au, 0xff141418u};
constexpr TShade NavyPack{0xff5a6478u, 0xff3e4658u, 0xff2a303eu};
constexpr TShade CoolBlue{0xff78b4f0u, 0xff4a86cau, 0xff2c5a94u};
constexpr QRgb Visor = 0xff1c2a3cu;
constexpr QRgb VisorGlint = 0xff9ad0f0u;

// Weapons and muzzle flash.
constexpr TShade Gunmetal{0xff7a7e88u, 0xff50545cu, 0xff30323au};
constexpr TShade WoodStock{0xffa0683cu, 0xff7c4c2au, 0xff56321cu};
constexpr QRgb FlashCore = 0xfffffce0u;
constexpr QRgb FlashHot = 0xffffd84cu;
constexpr QRgb FlashEdge = 0xfff08428u;

// Bullets: a bright core and a team tail.
constexpr QRgb BulletCore = 0xfffffff0u;
constexpr QRgb TailWarm1 = 0xffffb040u, TailWarm2 = 0xffd86a20u;
constexpr QRgb TailCool1 = 0xff8cd0ffu, TailCool2 = 0xff3c8cdcu;

// Tiles: dark, low-contrast backgrounds; mid-contrast solids.
constexpr QRgb LadderVoid = 0xff0c0c12u;
constexpr TShade LadderWood{0xffb08a5au, 0xff86643eu, 0xff5a4028u};
constexpr QRgb Sky = 0xff121830u, SkyStarDim = 0xff3e4668u, SkyStar = 0xff8e96b8u;
constexpr QRgb BrickWall1 = 0xff3a2624u, BrickWall2 = 0xff32201fu, BrickMortar = 0xff1e1718u;
constexpr QRgb Panel1 = 0xff36281eu, Panel2 = 0xff2e2219u, PanelSeam = 0xff1c1510u, PanelRail = 0xff46342au;
constexpr QRgb Concrete = 0xff2c2e33u, ConcreteSpeck = 0xff35373du, ConcreteDark = 0xff232428u;
constexpr TShade Stone{0xffa4a6b0u, 0xff7e808au, 0xff5a5c66u};
constexpr QRgb StoneTop = 0xffc6c8d0u, StoneMortar = 0xff44464eu;
constexpr TShade RedBrick{0xffc0684eu, 0xff9a4a36u, 0xff723224u};
constexpr QRgb RedBrickTop = 0xffdc9272u, RedBrickMortar = 0xff5a403au;
constexpr TShade Steel{0xff9aa4b4u, 0xff6e7888u, 0xff4a5260u};
constexpr QRgb SteelTop = 0xffc0c8d6u;
constexpr TShade Crate{0xffc4925au, 0xff9c6c3cu, 0xff6e4a26u};
constexpr QRgb CrateTop = 0xffe0b47cu;
constexpr TShade Earth{0xff7e5a3au, 0xff644630u, 0xff4a3222u};
constexpr TShade Grass{0xff86c450u, 0xff5e9c3cu, 0xff3e722cu};

// Objects.
constexpr TShade Flame{0xfffff4b0u, 0xffffc040u, 0xffe06020u};
constexpr TShade Bracket{0xff8a8e98u, 0xff5e626cu, 0xff3c3e46u};
constexpr TShade FlagCloth{0xffd84a3cu, 0xffb02e26u, 0xff7c1c18u};
constexpr QRgb FlagEmblem = 0xfff0c850u;
constexpr TShade LampShade{0xff6e8a6au, 0xff4e684cu, 0xff344832u};
constexpr QRgb LampBright = 0xfffff2a8u, LampGlow = 0xffe8c25cu, LampDim = 0xffa08848u;
constexpr TShade FanBlade{0xffb8c0ccu, 0xff8a94a2u, 0xff5c6472u};
constexpr QRgb FanHole = 0xff101216u;
constexpr TShade BarrelMetal{0xff6c9a5cu, 0xff4c7440u, 0xff32502cu};
constexpr QRgb Acid = 0xff9cf04cu, AcidDark = 0xff5cb830u, Smoke = 0xff7c8470u;

// Gauges.
constexpr TShade HealthBar{0xffff8a7au, 0xffd83c34u, 0xff8e1e1cu};
constexpr TShade AmmoBar{0xfffff0a0u, 0xffe0b83cu, 0xff94701cu};
constexpr TShade MoneyBar{0xffa8f098u, 0xff48b448u, 0xff26702cu};
constexpr QRgb LabelGround = 0xff24242cu;

// Title pictures.
constexpr QRgb NightTop = 0xff0a0e22u, NightBottom = 0xff2a2450u;
constexpr QRgb Skyline = 0xff06070eu, WindowLit = 0xffe8c46cu, WindowDim = 0xff5a4a2eu;
constexpr QRgb Moon = 0xffe8e6d0u;
constexpr TShade LogoLetters{0xfff4d070u, 0xffd89a30u, 0xff8e5418u};

}  // namespace Pal

// Sheet geometry: the game's own (Sheet::), so the art lands where the
// frame looks; the rest is the art's.
namespace Shape {

using namespace Sheet;
constexpr int Cell = SoldierCell;
constexpr int LogoWidth = 100, LogoHeight = 20;

// The soldier, in cell pixels: feet on the last row, head near the top.
constexpr int HeadTop = 4;
constexpr int HeadBottom = 15;
constexpr int TorsoTop = 17;
constexpr int HipRow = 37;
constexpr int FootRow = 58;                 // last boot row; the outline takes row 59
constexpr int GunRow = 20;                  // side shots leave at this height
constexpr int DownGunColumn = 20;
constexpr int UpGunColumn = 40;

}  // namespace Shape
