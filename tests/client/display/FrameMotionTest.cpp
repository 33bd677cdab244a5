#include "client/display/FrameMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "world/Bullets.h"
#include "world/GameTick.h"
#include "world/MapLoader.h"
#include "world/Presence.h"
#include "tests/support/GameContent.h"
#include "tests/support/MapBuilder.h"

// Places in failure messages as (x, y); this file's own.
static void PrintTo(const TPoint& p, std::ostream* out) { *out << "(" << p.X << ", " << p.Y << ")"; }

namespace {

// Solid floor row 30 (a player stands at y 520), a ladder in columns 6..8
// (x 100..159) from row 10 down, a wall in column 20. An open cell's
// passable square reaches one pixel into the next, so the wall's solid
// pixels are x 381..399 and the floor's y 581..599. The local player is
// slot 1, alive.
std::unique_ptr<TWorld> Arena() {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, TMapBuilder('1').Rows(30, 30, '5').Block(10, 6, 29, 8, '0').Block(1, 20, 29, 20, '5').Lines());
  world->FMySlot = 1;
  world->Players[1] = TPlayerState{200, 520, DirRight, 0, 0, 0, FullHealth};
  return world;
}

TPoint PlaceOf(const TPlayerState& p) { return TPoint{p.X, p.Y}; }

// ---- Other players ----

TEST(SlideOther, SlidesWithinATicksMoveAndSnapsOtherwise) {
  const TPoint from{200, 300};
  struct TCase {
    const char* Name;
    bool Shown;
    TPoint Now;
    double T;
    TPoint Drawn;
  } cases[] = {
      {"t 0 is where the tick left it", true, {210, 300}, 0, {200, 300}},
      {"half way right", true, {210, 300}, 0.5, {205, 300}},
      {"t 1 is the latest place", true, {210, 280}, 1, {210, 280}},
      {"halves round away from zero, left", true, {190, 300}, 0.25, {197, 300}},
      {"halves round away from zero, right", true, {210, 300}, 0.25, {203, 300}},
      {"a rise and a climb in one tick slide", true, {210, 280}, 0.5, {205, 290}},
      {"a fall and a climb down in one tick slide", true, {190, 320}, 0.5, {195, 310}},
      {"t past 1 is held to 1", true, {210, 300}, 3, {210, 300}},
      {"t below 0 is held to 0", true, {210, 300}, -1, {200, 300}},
      {"first appearance or respawn: at once", false, {210, 300}, 0, {210, 300}},
      {"two steps across: at once", true, {220, 300}, 0.5, {220, 300}},
      {"three steps up: at once", true, {200, 270}, 0.5, {200, 270}},
      {"a wild line: at once, no overflow", true, {INT32_MIN, INT32_MAX}, 0.5, {INT32_MIN, INT32_MAX}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SlideOther(TSlideStart{from, c.Shown}, c.Now, c.T), c.Drawn);
  }
}

// The bound is the rules' own: no tick of MovePlayer on any shipped map, from
// any lattice place, in any jump state, with any keys, steps further, and
// some step reaches it in each direction, so it is no looser than it must be.
TEST(SlideOther, TheStepBoundIsTheLongestMoveOfOneTick) {
  int32_t longestAcross = 0, longestUpDown = 0;
  for (const std::string& name : content::ShippedMaps()) {
    auto world = std::make_unique<TWorld>();
    LoadMap(*world, content::MapsDir() / name);
    const TMapView map = world->Map();
    const TMoveState states[] = {{.Jumping = 0}, {.Falling = 1}, {.Jumping = 1, .JumpStep = 0},
                                 {.Jumping = 1, .JumpStep = 1}, {.Jumping = 1, .JumpStep = 3},
                                 {.Jumping = 1, .JumpStep = 4}};
    for (int32_t y = 0; y <= LowestY; y += MoveStep)
      for (int32_t x = 0; x <= RightmostX; x += MoveStep)
        for (TMoveState s : states)
          for (int keys = 0; keys < 32; ++keys) {
            s.X = x;
            s.Y = y;
            const TMoveCommand command{uint8_t(keys & 1), uint8_t(keys >> 1 & 1), uint8_t(keys >> 2 & 1),
                                       uint8_t(keys >> 3 & 1), uint8_t(keys >> 4 & 1)};
            const TMoveState next = MovePlayer(s, command, map);
            longestAcross = std::max(longestAcross, std::abs(next.X - x));
            longestUpDown = std::max(longestUpDown, std::abs(next.Y - y));
          }
  }
  EXPECT_EQ(longestAcross, TickMoveAcross);
  EXPECT_EQ(longestUpDown, TickMoveUpDown);
}

// ---- The local player ----

TEST(LookAhead, IsTheNextTicksMoveOfTheHeldKeysPartWay) {
  struct TCase {
    const char* Name;
    TPoint Place;
    uint8_t Right, Left, Up, Jumping, JumpStep, Health;
    double T;
    TPoint Drawn;
  } cases[] = {
      {"runs right", {200, 520}, 1, 0, 0, 0, 0, 100, 0.5, {205, 520}},
      {"runs left, a quarter rounded away from zero", {200, 520}, 0, 1, 0, 0, 0, 100, 0.25, {197, 520}},
      {"against a wall", {320, 520}, 1, 0, 0, 0, 0, 100, 0.5, {320, 520}},
      {"right and left together", {200, 520}, 1, 1, 0, 0, 0, 100, 0.5, {200, 520}},
      {"falls with no keys", {200, 300}, 0, 0, 0, 0, 0, 100, 0.5, {200, 305}},
      {"falls while running", {200, 300}, 1, 0, 0, 0, 0, 100, 0.5, {205, 305}},
      {"a jump under way rises", {200, 510}, 0, 0, 0, 1, 1, 100, 0.5, {200, 505}},
      {"a jump's last tick holds", {200, 480}, 0, 0, 0, 1, 4, 100, 0.5, {200, 480}},
      {"a jump and a climb in one tick", {110, 300}, 0, 0, 1, 1, 1, 100, 0.5, {110, 290}},
      {"no keys on the ground", {200, 520}, 0, 0, 0, 0, 0, 100, 0.5, {200, 520}},
      {"dead in mid-air with keys held stays", {200, 300}, 1, 0, 1, 0, 0, 0, 0.5, {200, 300}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto world = Arena();
    TPlayerState& me = world->LocalPlayer();
    me.X = c.Place.X;
    me.Y = c.Place.Y;
    me.Health = c.Health;
    world->FHeld.Right = c.Right;
    world->FHeld.Left = c.Left;
    world->FHeld.Up = c.Up;
    world->FJumping = c.Jumping;
    world->FJumpStep = c.JumpStep;
    EXPECT_EQ(LookAhead(*world, c.T), c.Drawn);
    EXPECT_EQ(LookAhead(*world, 0), c.Place);
    if (c.Health == 0) continue;
    // t 1 is where the tick itself puts the player.
    const TPoint ahead = LookAhead(*world, 1);
    GameTick(*world, world->FHeld);
    EXPECT_EQ(ahead, PlaceOf(world->LocalPlayer()));
  }
}

// ---- Easing the local player ----

// What happens between two frames of a running player (x 200 at first).
enum class TDo { Frame, Press, Release, Tick, Teleport, Kill, Revive, Switch };
struct TStep {
  TDo Do;
  double T = 0;      // Frame: the frame's fraction of the tick
  int32_t X = 0;     // Frame: where the local player is drawn; Teleport: where it lands
};

TStep F(double t, int32_t x) { return {TDo::Frame, t, x}; }

struct TEaseCase {
  const char* Name;
  bool Running;
  std::vector<TStep> Steps;
};

// Sixths of a tick are what 60 frames a second make of 100 ms.
constexpr double S1 = 1.0 / 6, S2 = 2.0 / 6, S3 = 3.0 / 6, S4 = 4.0 / 6, S5 = 5.0 / 6;

TEST(FrameMotionEasing, OnlyWhatTheLookAheadGotWrongEasesAwayOverEaseFrames) {
  static_assert(TFrameMotion::EaseFrames == 4, "the expected places below are quarters");
  const TEaseCase cases[] = {
      {"a right look-ahead eases nothing",
       true,
       {F(0, 200), F(S1, 202), F(S2, 203), F(S3, 205), F(S4, 207), F(S5, 208), {TDo::Tick}, F(0, 210), F(S1, 212),
        F(S5, 218)}},
      {"frames only at the tick ease nothing",
       true,
       {F(0, 200), {TDo::Tick}, F(0, 210), {TDo::Tick}, F(0, 220)}},
      {"a key let go before the tick: back in four frames",
       true,
       {F(0, 200), F(S1, 202), F(S3, 205), F(S5, 208), {TDo::Release}, {TDo::Tick}, F(0, 206), F(S1, 204),
        F(S2, 202), F(S3, 200), F(S4, 200)}},
      {"a key let go between ticks",
       true,
       {F(0, 200), F(S3, 205), {TDo::Release}, F(S4, 204), F(S5, 203), {TDo::Tick}, F(0, 202), F(S1, 202),
        F(S2, 201), F(S3, 200)}},
      {"a key pressed between ticks",
       false,
       {F(0, 200), F(S2, 200), {TDo::Press}, F(S3, 203), F(S4, 205), F(S5, 207), {TDo::Tick}, F(0, 209),
        F(S1, 211), F(S2, 213), F(S3, 215)}},
      {"two ticks with no frame between: nothing to ease",
       true,
       {F(S5, 208), {TDo::Release}, {TDo::Tick}, {TDo::Tick}, F(0, 200)}},
      {"a respawn far away: there at once",
       true,
       {F(S5, 208), {TDo::Teleport, 0, 600}, {TDo::Tick}, F(0, 610), F(S3, 615)}},
      {"a respawn between ticks: there at once",
       true,
       {F(S2, 203), {TDo::Teleport, 0, 600}, F(S3, 605)}},
      {"back from death near where it fell: no easing",
       true,
       {F(S2, 203), {TDo::Kill}, F(S3, 200), {TDo::Revive}, F(S4, 207)}},
      {"joining as another slot close by: no easing",
       true,
       {F(S3, 205), {TDo::Switch}, F(S4, 217)}},
  };
  for (const TEaseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto world = Arena();
    world->FHeld.Right = c.Running;
    world->Players[2] = TPlayerState{210, 520, DirRight, 0, 0, 0, FullHealth};  // for Switch
    TFrameMotion motion;
    motion.TickDone(*world);
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      const TStep& step = c.Steps[i];
      TPlayerState& me = world->LocalPlayer();
      switch (step.Do) {
        case TDo::Frame:
          motion.Prepare(*world, step.T);
          EXPECT_EQ(motion.Player(world->FMySlot), (TPoint{step.X, 520})) << "step " << i;
          break;
        case TDo::Press: world->FHeld.Right = 1; break;
        case TDo::Release: world->FHeld.Right = 0; break;
        case TDo::Tick:
          GameTick(*world, world->FHeld);
          motion.TickDone(*world);
          break;
        case TDo::Teleport: me.X = step.X; break;
        case TDo::Kill: me.Health = 0; break;
        case TDo::Revive:
          me.Health = FullHealth;
          me.X = 200;
          break;
        case TDo::Switch: world->FMySlot = 2; break;
      }
    }
  }
}

// ---- Others, through the frames ----

TEST(FrameMotion, OthersSlideFromWhereTheTickLeftThemAndAppearAtOnce) {
  auto world = Arena();
  world->FTick = 100;
  struct TCase {
    int Slot;
    TPlayerState AtTick;
    bool SilentAtTick;
    TPoint Now;
    TPoint Drawn;  // at t 0.5
  } cases[] = {
      {3, {100, 200, DirRight, 0, 0, 0, 50}, false, {110, 190}, {105, 195}},
      {4, {100, 300, DirRight, 0, 1, 0, 0}, false, {110, 300}, {110, 300}},    // dead at the tick
      {5, {300, 300, DirRight, 0, 1, 0, 50}, true, {310, 300}, {310, 300}},    // gone silent at the tick
      {6, {500, 100, DirLeft, 0, 1, 0, 50}, false, {300, 100}, {300, 100}},    // a jump of 200
  };
  for (const TCase& c : cases) {
    world->Players[c.Slot] = c.AtTick;
    world->FHeardAtTick[c.Slot] = c.SilentAtTick ? world->FTick - SilenceTicks : world->FTick;
  }
  TFrameMotion motion;
  motion.TickDone(*world);
  motion.Prepare(*world, 0);
  for (const TCase& c : cases) EXPECT_EQ(motion.Player(c.Slot), PlaceOf(c.AtTick)) << "slot " << c.Slot;
  // Their lines arrive.
  for (const TCase& c : cases) {
    TPlayerState& p = world->Players[c.Slot];
    p.X = c.Now.X;
    p.Y = c.Now.Y;
    p.Health = 50;
    HeardFrom(*world, c.Slot);
  }
  motion.Prepare(*world, 0.5);
  for (const TCase& c : cases) EXPECT_EQ(motion.Player(c.Slot), c.Drawn) << "slot " << c.Slot;
}

// ---- Bullets ----

// A line that comes part-way through a tick moves the player on from where
// the last frame drew it, over what is left of the tick: no jump.
TEST(FrameMotion, ALineInTheMiddleOfATickSlidesOnFromWhereTheLastFrameDrewIt) {
  auto world = Arena();
  world->FTick = 100;
  world->Players[3] = TPlayerState{100, 200, DirRight, 0, 0, 0, 50};
  HeardFrom(*world, 3);
  TFrameMotion motion;
  motion.TickDone(*world);
  std::vector<int32_t> xs;
  for (const double t : {0.0, 0.4}) {
    motion.Prepare(*world, t);
    xs.push_back(motion.Player(3).X);
  }
  world->Players[3].X = 110;  // its line arrives
  HeardFrom(*world, 3);
  for (const double t : {0.7, 1.0}) {
    motion.Prepare(*world, t);
    xs.push_back(motion.Player(3).X);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{100, 100, 105, 110}));
  // The next tick starts where this one ended.
  motion.TickDone(*world);
  motion.Prepare(*world, 0);
  EXPECT_EQ(motion.Player(3).X, 110);
}

TEST(BulletInFlight, FliesPartWayAndStopsWhereTheNextTickFreesIt) {
  auto world = Arena();
  world->FTick = 100;
  world->Players[2] = TPlayerState{500, 100, DirLeft, 0, 1, 0, 50};  // its box: x 500..560, y 100..150
  world->Players[3] = TPlayerState{500, 300, DirLeft, 0, 1, 0, 0};   // dead
  world->Players[4] = TPlayerState{600, 400, DirLeft, 0, 1, 0, 50};  // silent
  HeardFrom(*world, 2);
  world->FHeardAtTick[4] = world->FTick - SilenceTicks;
  struct TCase {
    const char* Name;
    TPoint At;
    uint16_t Dir;
    double T;
    TPoint Drawn;
  } cases[] = {
      {"right, half way", {100, 100}, DirRight, 0.5, {110, 100}},
      {"up, a quarter", {100, 300}, DirUp, 0.25, {100, 295}},
      {"left, the whole step", {300, 100}, DirLeft, 1, {280, 100}},
      {"down, half way", {100, 300}, DirDown, 0.5, {100, 310}},
      {"t past 1 is held to 1", {100, 100}, DirRight, 3, {120, 100}},
      {"in a live player's box: stays", {530, 120}, DirRight, 0.5, {530, 120}},
      {"on the box's far corner: stays", {560, 150}, DirLeft, 0.5, {560, 150}},
      {"just past the box: flies", {561, 150}, DirRight, 0.5, {571, 150}},
      {"in a dead player's box: flies", {510, 310}, DirRight, 0.5, {520, 310}},
      {"in a silent player's box: flies", {610, 410}, DirRight, 0.5, {620, 410}},
      {"a wall ahead: its last open pixel", {370, 100}, DirRight, 1, {380, 100}},
      {"a wall ahead, not yet reached", {370, 100}, DirRight, 0.25, {375, 100}},
      {"a wall behind the step's end: up to it", {410, 100}, DirLeft, 1, {400, 100}},
      {"the floor ahead", {100, 570}, DirDown, 1, {100, 580}},
      {"leaving on the right", {790, 100}, DirRight, 1, {799, 100}},
      {"leaving at the top", {100, 10}, DirUp, 1, {100, 1}},
      {"its own place in a wall: stays", {390, 100}, DirRight, 1, {390, 100}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBullet b{c.At.X, c.At.Y, 0, c.Dir, 0, 2};
    EXPECT_EQ(BulletInFlight(b, *world, c.T), c.Drawn);
    EXPECT_EQ(BulletInFlight(b, *world, 0), c.At);

    // A frame draws it the same from the boxes it took.
    world->Bullets[1] = b;
    TFrameMotion motion;
    motion.Prepare(*world, c.T);
    EXPECT_EQ(motion.Bullet(*world, 1), c.Drawn);

    // One the tick keeps in flight is, at t 1, where the tick puts it.
    auto after = std::make_unique<TWorld>(*world);
    PoletPuli(*after);
    if (!after->Bullets[1].Free) {
      EXPECT_EQ(BulletInFlight(b, *world, 1), (TPoint{after->Bullets[1].X, after->Bullets[1].Y}));
    }
    world->Bullets[1].Free = 1;
  }
}

}  // namespace
