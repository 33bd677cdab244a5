#include "client/display/FrameMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/GameTick.h"
#include "world/Presence.h"

namespace {

// A frame's fraction of the tick, held to 0..1; NaN counts as 0.
double Fraction(double t) {
  if (!(t > 0)) return 0;
  return t > 1 ? 1 : t;
}

// t of `delta` pixels, rounded half away from zero, so a step and its
// reverse are drawn alike. Only ever given short steps.
int32_t Part(int64_t delta, double t) { return static_cast<int32_t>(std::lround(t * static_cast<double>(delta))); }

TPoint Toward(TPoint from, TPoint to, double t) {
  return TPoint{from.X + Part(int64_t{to.X} - from.X, t), from.Y + Part(int64_t{to.Y} - from.Y, t)};
}

TPoint Plus(TPoint a, TPoint b) { return TPoint{a.X + b.X, a.Y + b.Y}; }

TPoint PlaceOf(const TPlayerState& p) { return TPoint{p.X, p.Y}; }

// Where the local player stands after the next tick, alive; dead it stays.
TPoint NextLocalPlace(const TWorld& world) {
  const TPlayerState& me = world.LocalPlayer();
  if (me.Health == 0) return PlaceOf(me);
  const TMoveState next = MovePlayer(LocalMoveState(world), HeldKeys(world), world.Map());
  return TPoint{next.X, next.Y};
}

// Pixels, up to `most`, that a bullet the next tick frees gets on its way
// from `at` in direction (dx, dy): from a place in the live area and
// passable, each pixel that is so too, up to the first that is not. The rule
// only looks at the step's end; looking at each pixel keeps the picture out
// of a wall the bullet will not pass.
int32_t ClearRun(TPoint at, int32_t dx, int32_t dy, int32_t most, const TGrid& passable) {
  const auto open = [&](int64_t k) {
    const int64_t x = at.X + k * dx, y = at.Y + k * dy;
    return InLiveArea(x, y) && passable.At(y, x) == 1;
  };
  if (!open(0)) return 0;
  int32_t run = 0;
  while (run < most && open(run + 1)) ++run;
  return run;
}

}  // namespace

bool WithinTickMove(TPoint from, TPoint to) {
  return std::llabs(int64_t{to.X} - from.X) <= TickMoveAcross && std::llabs(int64_t{to.Y} - from.Y) <= TickMoveUpDown;
}

TPoint SlideOther(const TSlideStart& from, TPoint now, double t) {
  if (!from.Shown || !WithinTickMove(from.Place, now)) return now;
  return Toward(from.Place, now, Fraction(t));
}

TPoint LookAhead(const TWorld& world, double t) {
  return Toward(PlaceOf(world.LocalPlayer()), NextLocalPlace(world), Fraction(t));
}

THitBoxes FrameHitBoxes(const TWorld& world) { return THitBoxes(world.Players, PresentSlots(world)); }

TPoint BulletAlong(const TBullet& b, const TGrid& passable, const THitBoxes& boxes, int32_t pixels) {
  const TPoint at{b.X, b.Y};
  // The next pass hits before it moves anything.
  if (pixels <= 0 || boxes.Hold(b.X, b.Y)) return at;
  const std::optional<TDirection> d = DirectionOf(b.Dir);
  if (!d) return at;
  const int32_t dx = d->Dx, dy = d->Dy;
  const int32_t along = FlightStepFrom(at, b.Dir, passable)
                           ? std::min(pixels, FlightStep)
                           : ClearRun(at, dx, dy, std::min(pixels, FlightStep - 1), passable);
  return TPoint{at.X + along * dx, at.Y + along * dy};
}

TPoint BulletInFlight(const TBullet& b, const TWorld& world, double t) {
  return BulletAlong(b, world.FPassable, FrameHitBoxes(world), Part(FlightStep, Fraction(t)));
}

TFrameMotion::TLookAhead TFrameMotion::LookAheadOf(const TWorld& world) {
  const TPlayerState& me = world.LocalPlayer();
  return TLookAhead{world.FMySlot, me.Health != 0, PlaceOf(me), NextLocalPlace(world)};
}

void TFrameMotion::StartEase(TPoint offset) {
  const bool kept = WithinTickMove({}, offset) && offset != TPoint{};
  FEase = kept ? offset : TPoint{};
  FEaseLeft = kept ? EaseFrames : 0;
}

TPoint TFrameMotion::StepEase() {
  if (FEaseLeft == 0) return {};
  --FEaseLeft;
  const double left = static_cast<double>(FEaseLeft) / EaseFrames;
  return TPoint{Part(FEase.X, left), Part(FEase.Y, left)};
}

void TFrameMotion::TickDone(const TWorld& world) {
  for (int slot = 0; slot <= MaxSlot; ++slot) {
    const TPlayerState& p = world.Players[slot];
    FFrom[slot] = TSlideStart{PlaceOf(p), p.Health != 0 && IsPresent(world, slot)};
    FTo[slot] = PlaceOf(p);
    FFromT[slot] = 0;
  }

  // Only a frame drawn under the tick just done says what the look-ahead got
  // wrong; without one the picture is behind anyway and eases nothing.
  const TPlayerState& me = world.LocalPlayer();
  const TPoint now = PlaceOf(me);
  if (FDrawnOnce && !FTickSinceFrame && FDrawnBy.Slot == world.FMySlot && FDrawnBy.Alive && me.Health != 0 &&
      WithinTickMove(FDrawnBy.Base, now)) {
    const TPoint right = Toward(FDrawnBy.Base, now, FT);
    StartEase(TPoint{FLastDrawn.X - right.X, FLastDrawn.Y - right.Y});
  } else {
    StartEase({});
  }
  FTickSinceFrame = true;
}

void TFrameMotion::Prepare(const TWorld& world, double t) {
  t = Fraction(t);
  const int local = world.FMySlot;
  for (int slot = 0; slot <= MaxSlot; ++slot) {
    if (slot == local) continue;
    const TPoint now = PlaceOf(world.Players[slot]);
    if (now != FTo[slot] && FDrawnOnce && !FTickSinceFrame && FFromT[slot] < FT) {
      // A line came since the last frame: on from where that frame drew it.
      FFrom[slot].Place = FPlayers[slot];
      FFromT[slot] = FT;
    }
    FTo[slot] = now;
    // What is left of the tick carries the slide the rest of the way.
    const double left = 1 - FFromT[slot];
    FPlayers[slot] = SlideOther(FFrom[slot], now, left > 0 ? (t - FFromT[slot]) / left : 1);
  }

  const TLookAhead look = LookAheadOf(world);
  if (FDrawnOnce && !FTickSinceFrame && !(look == FDrawnBy)) {
    // The keys changed between ticks: ease from where the last frame drew,
    // unless the player died, came back or became another slot.
    if (look.Slot == FDrawnBy.Slot && look.Alive && FDrawnBy.Alive) {
      const TPoint would = Toward(look.Base, look.Target, FT);
      StartEase(TPoint{FLastDrawn.X - would.X, FLastDrawn.Y - would.Y});
    } else {
      StartEase({});
    }
  }
  FPlayers[local] = Plus(Toward(look.Base, look.Target, t), StepEase());

  FLastDrawn = FPlayers[local];
  FDrawnOnce = true;
  FDrawnBy = look;
  FTickSinceFrame = false;
  FHitBoxes = FrameHitBoxes(world);
  FBulletPixels = Part(FlightStep, t);
  FT = t;
}
