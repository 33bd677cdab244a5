#pragma once
// A bot's brain: each tick it reads its own client's world and returns the
// keys to hold. Plain C++, no clock but the ticks it is asked to think.
//
// It walks by the map's distance fields, one tick closer to its goal with
// every move: a patrol of the waypoints in an order of its own, an enemy's
// neighbourhood when hunting, its base when short of ammunition. Once an
// enemy has been in a line of fire for its reaction time, it takes the move
// that ends the tick in a line of fire (turning there if need be) and holds
// Enter; it steps back from an enemy too close to hit. Standing still, or
// getting no nearer its goal, for too long sends it somewhere else.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bots/core/BotSkill.h"
#include "bots/core/KeySource.h"
#include "bots/core/MapNav.h"
#include "world/BulletTable.h"

enum class TBotAim {
  Idle,      // no slot, no map, or dead
  Patrol,    // the next waypoint of its round
  Hunt,      // a waypoint the hunted enemy is close to
  Resupply,  // home, to buy ammunition
};

class TBotBrain : public TKeySource {
public:
  // Ticks without moving, with an enemy about, before it tries elsewhere.
  static constexpr int StuckTicks = 15;

  explicit TBotBrain(int skillLevel);

  // Also after a map switch: what it knew of the old map's places goes.
  void MapLoaded(std::shared_ptr<const TMapNav> nav) override;
  TPlayerInput Think(const TWorld& world) override;

  const TBotSkill& Skill() const { return FSkill; }
  // As of the last Think.
  TBotAim Aim() const { return FAim; }
  // Ticks from where it stood to its goal; Unreachable when idle.
  uint16_t GoalTicks() const { return FGoalTicks; }
  // The goal itself (one of the map's fields), none when idle.
  const TDistanceField* Goal() const { return FGoal; }

private:
  // What one Think sees of the world.
  struct TView {
    const TWorld& World;
    TNodeId Node;     // where it stands
    int Team;         // 0 or 1
    TSlotMask Targets{};  // players a bullet can hit: in the game and alive
    TSlotMask Enemies{};  // those of them on the other team
    bool AnyEnemy = false;
    int Rank = 0;     // team-mates in the game in lower slots
  };
  struct TShot {
    float Chance = 0;  // of hitting an enemy
    int Victim = 0;    // the enemy most likely hit
  };

  // A shot from (x, y) facing dir worth taking, by the skill's odds and with
  // no team-mate in the way.
  std::optional<TShot> ShotFrom(const TView& view, int32_t x, int32_t y, uint8_t dir) const;
  // From where it stands, facing any way.
  bool EnemyInLine(const TView& view) const;
  // Below 0 when the skill would rather shoot or hunt a than b.
  int CompareVictims(const TWorld& world, int a, int b) const;
  int PickEnemy(const TView& view) const;
  // Where a hunt may lead: the waypoints, then the two bases (an enemy
  // that stays home is found there).
  int HuntPlaces() const;
  const TDistanceField& HuntField(int place) const;
  int HuntWaypoint(const TWorld& world, int enemy, int rank) const;
  const TDistanceField* ChooseGoal(const TView& view);
  // Commands (indices into NavCommands), -1 for none.
  int FiringMove(const TView& view, const TDistanceField& goal) const;
  int WalkingMove(const TView& view, const TDistanceField& goal, int backOffFrom) const;
  // An enemy too close along its floor to shoot, 0 for none.
  int CloseEnemy(const TView& view) const;
  const std::array<int, NavCommandCount>& Order(const TView& view) const;
  void Unstick();

  TBotSkill FSkill;
  std::shared_ptr<const TMapNav> FNav;
  uint32_t FTick = 0;

  std::vector<int> FPatrol;  // waypoint indices in this bot's own order
  int FPatrolSlot = -1;      // the slot the order was drawn for
  size_t FPatrolAt = 0;

  int FHuntTarget = 0;             // slot hunted, 0 none
  int FHuntWaypoint = -1;         // a hunt place, -1 none
  uint32_t FHuntUntil = 0;         // tick at which the hunt's waypoint is chosen again
  std::vector<uint32_t> FAvoidUntil;  // per hunt place: reached while hunting, left alone until then
  uint32_t FRoamUntil = 0;         // after being stuck: patrol, and move as the route says

  bool FResupplying = false;
  int FAimTicks = 0;    // ticks in a row with an enemy in a line of fire
  int FFireTicks = 0;   // ticks into the current burst-and-pause
  int32_t FLastX = -1, FLastY = -1;
  int FStillTicks = 0;
  const TDistanceField* FProgressGoal = nullptr;  // the goal whose progress is watched
  uint16_t FProgressBest = 0;                      // nearest it has come to it
  int FProgressTicks = 0;                          // ticks since it came nearer

  TBotAim FAim = TBotAim::Idle;
  uint16_t FGoalTicks = TDistanceField::Unreachable;
  const TDistanceField* FGoal = nullptr;
};
