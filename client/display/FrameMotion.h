#pragma once
// What moves, drawn between two ticks. The rules move players and bullets
// only at a tick (every TickMs); a frame at a fraction t of the tick elapsed
// draws them part of the way to where they are going, so that motion looks
// smooth at the screen's rate. Drawing only: nothing here writes the world,
// and at t = 0 with no easing under way every place is the world's own.
// Health, ammunition, money, facing, the walking frame, hits and the
// objects' animation are not touched: they change only at a tick.
#include <array>
#include <cstdint>

#include "world/HitBoxes.h"
#include "world/PlayerMove.h"
#include "world/World.h"

// The longest step one tick of MovePlayer makes. Across: one run step (right
// and left held together cancel). Up or down: a jump's rise (or a fall) and
// a ladder step in the same tick. A longer step is no move but a jump in
// place: a respawn, a join, a line that skipped ticks.
constexpr int32_t TickMoveAcross = MoveStep;
constexpr int32_t TickMoveUpDown = 2 * MoveStep;

// Whether `to` is at most one tick's move from `from`.
bool WithinTickMove(TPoint from, TPoint to);

// Another player's place when the last tick was done: where its slide starts.
struct TSlideStart {
  TPoint Place;        // the record's place then
  bool Shown = false;  // alive and present then: a record that was not shown appears at once
};

// Another player between its place at the last tick and its place now
// (`now`, from its latest state line), t of the way (0..1). Snaps to `now`
// when it was not shown at the last tick (a first appearance or a respawn)
// or when the step is longer than the rules move a player in one tick.
TPoint SlideOther(const TSlideStart& from, TPoint now, double t);

// The local player's place moved on by t (0..1) of the move the held keys
// would make at the next tick: the move function on a copy of its state.
TPoint LookAhead(const TWorld& world, double t);

// Bullet `b` (in flight) t (0..1) of its step on from its place. One that the
// next tick frees (it is inside a shown player's hit box, or the step leaves
// the live area or meets a wall) is drawn only as far as it will go: on its
// place for a hit, up to the last passable pixel on its way otherwise.
TPoint BulletInFlight(const TBullet& b, const TWorld& world, double t);

// The hit boxes the next bullet pass tests: players 1..MaxSlot alive and
// present. Taken once a frame, so that each of 10,000 bullets is not tested
// against every record.
THitBoxes FrameHitBoxes(const TWorld& world);

// BulletInFlight with the boxes taken already and t as pixels of the step,
// 0..FlightStep: what one frame works out once for every bullet.
TPoint BulletAlong(const TBullet& b, const TGrid& passable, const THitBoxes& boxes, int32_t pixels);

class TFrameMotion {
public:
  // Frames over which a drawn place eases to the true one after a tick the
  // local player's look-ahead got wrong.
  static constexpr int EaseFrames = 4;

  // Right after every game tick, before its frame: where the other players
  // stand now is where their slides start. A line that moves one of them
  // part-way through the tick starts its slide again from where the last
  // frame drew it, over what is left of the tick, so it never jumps. Where the local player was last
  // drawn differs from where a right look-ahead would have drawn it (its
  // slide from its place at the tick before to its new place, at the last
  // frame's t: a key let go or pressed late), the difference eases away
  // over the next EaseFrames frames; a difference longer than a tick's move
  // (a respawn, a death, joining) is dropped at once. A right look-ahead
  // leaves nothing to ease, so the first frame at t = 0 is the tick's own.
  void TickDone(const TWorld& world);

  // The places of one frame at fraction t (0..1) of the tick elapsed, with
  // the keys held now. Each call is one frame: the easing steps on. Keys
  // that change between ticks change the look-ahead; the local player then
  // eases from where the last frame drew it, as after a tick.
  void Prepare(const TWorld& world, double t);

  // After Prepare: where player `slot` (0..MaxSlot) is drawn, and where
  // bullet slot `i` (1..MaxBulletSlot, in flight) is drawn, against the hit
  // boxes as Prepare found them.
  TPoint Player(int slot) const { return FPlayers[slot]; }
  TPoint Bullet(const TWorld& world, int i) const {
    return BulletAlong(world.Bullets[i], world.FPassable, FHitBoxes, FBulletPixels);
  }

  // The frame's fraction of the tick, as Prepare was given it.
  double T() const { return FT; }

private:
  // The local player's look-ahead as one frame saw it.
  struct TLookAhead {
    int Slot = -1;      // FMySlot then
    bool Alive = false;
    TPoint Base;        // its place: where the look-ahead starts
    TPoint Target;      // where the held keys take it at the next tick
    bool operator==(const TLookAhead&) const = default;
  };

  static TLookAhead LookAheadOf(const TWorld& world);
  // Eases `offset` away from the next frame on; one longer than a tick's
  // move is dropped.
  void StartEase(TPoint offset);
  // The part of the easing this frame still draws; steps it on.
  TPoint StepEase();

  std::array<TSlideStart, MaxSlot + 1> FFrom{};  // where the other players' slides start
  std::array<TPoint, MaxSlot + 1> FTo{};         // the places their slides go to: the world's when last seen
  std::array<double, MaxSlot + 1> FFromT{};      // the tick's fraction at which each slide started, 0..1
  std::array<TPoint, MaxSlot + 1> FPlayers{};    // this frame's places
  TPoint FLastDrawn;                              // the local player, as the last frame drew it
  bool FDrawnOnce = false;                        // FLastDrawn holds a frame's place
  TLookAhead FDrawnBy;                            // the look-ahead of that frame
  bool FTickSinceFrame = false;                   // TickDone was called after that frame
  TPoint FEase;                                   // the offset being eased away, pixels
  int FEaseLeft = 0;                              // frames left for it, 0..EaseFrames
  THitBoxes FHitBoxes;                            // as this frame found them
  int32_t FBulletPixels = 0;                      // this frame's part of a bullet's step, 0..FlightStep
  double FT = 0;
};
