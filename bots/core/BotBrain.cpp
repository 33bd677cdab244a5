#include "bots/core/BotBrain.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

#include "world/Bases.h"
#include "world/GameTick.h"
#include "world/PlayerMove.h"
#include "world/Presence.h"
#include "bots/core/LineOfFire.h"

namespace {

constexpr uint16_t Unreachable = TDistanceField::Unreachable;
constexpr uint32_t HuntHoldTicks = 10;    // a hunt's waypoint is kept this long
constexpr uint32_t HuntAvoidTicks = 50;   // a waypoint reached while hunting is left alone this long
constexpr uint32_t RoamTicks = 30;        // after being stuck
constexpr int NoProgressTicks = 20;       // ticks without getting closer to its goal
constexpr float MaxFriendlyChance = 0.05f;
constexpr int ReadyTicks = 10;  // how long it stays ready after losing its line of fire
constexpr int64_t FlankerReach = 250;  // pixels: how near an enemy draws a team's second bot off its round
constexpr int32_t CloseRange = 20;  // pixels: nearer along the floor, neither can hit the other

int64_t SquaredDistance(const TPlayerState& a, const TPlayerState& b) {
  const int64_t dx = int64_t{a.X} - b.X, dy = int64_t{a.Y} - b.Y;
  return dx * dx + dy * dy;
}

// The order in which equally good commands are preferred: fewest keys first,
// Space last; the second bot of a team tries left before right, so that
// team-mates part where two ways are as short.
std::array<int, NavCommandCount> CommandOrder(bool leftFirst) {
  std::array<int, NavCommandCount> order{};
  std::iota(order.begin(), order.end(), 0);
  auto keys = [](int c) {
    const TMoveCommand& k = NavCommands()[c];
    return k.Up + k.Down + k.Right + k.Left + 4 * k.Jump;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (keys(a) != keys(b)) return keys(a) < keys(b);
    if (!leftFirst) return false;
    return NavCommands()[a].Left > NavCommands()[b].Left;
  });
  return order;
}

const std::array<int, NavCommandCount> RightFirst = CommandOrder(false);
const std::array<int, NavCommandCount> LeftFirst = CommandOrder(true);

}  // namespace

TBotBrain::TBotBrain(int skillLevel) : FSkill(SkillOf(skillLevel)) {}

void TBotBrain::MapLoaded(std::shared_ptr<const TMapNav> nav) {
  FNav = std::move(nav);
  // Waypoint numbers and goals belong to one map's navigation.
  FPatrolSlot = -1;
  FPatrol.clear();
  FPatrolAt = 0;
  FAvoidUntil.clear();
  FHuntTarget = 0;
  FHuntWaypoint = -1;
  FProgressGoal = nullptr;
  FGoal = nullptr;
}

TPlayerInput TBotBrain::Think(const TWorld& world) {
  ++FTick;
  FAim = TBotAim::Idle;
  FGoalTicks = Unreachable;
  FGoal = nullptr;
  TPlayerInput keys;
  const int slot = world.FMySlot;
  if (!FNav || slot == 0) return keys;
  const TPlayerState& me = world.LocalPlayer();
  if (me.Health == 0) {
    // Dead: hands off until the respawn.
    FAimTicks = FFireTicks = FStillTicks = 0;
    FLastX = FLastY = -1;
    return keys;
  }
  const auto node = TNavGraph::NodeOf(me.X, me.Y, world.FJumping, world.FJumpStep);
  if (!node || !FNav->Graph().Reachable(*node)) return keys;

  TView view{world, *node, world.FTeam};
  for (int j = 1; j <= MaxSlot; ++j) {
    if (!IsOtherInGame(world, j) || world.Players[j].Health == 0) continue;
    view.Targets[j] = true;
    view.Enemies[j] = world.Players[j].Team != view.Team;
    view.AnyEnemy = view.AnyEnemy || view.Enemies[j];
  }
  // Its rank among the team-mates in the game: whom it hunts, from which
  // side it comes, which way it prefers where two ways are as short.
  for (int j = 1; j < slot; ++j)
    if (IsOtherInGame(world, j) && world.Players[j].Team == view.Team) ++view.Rank;

  // Standing with an enemy about is being stuck, whatever holds it there.
  FStillTicks = view.AnyEnemy && me.X == FLastX && me.Y == FLastY ? FStillTicks + 1 : 0;
  FLastX = me.X;
  FLastY = me.Y;
  if (FStillTicks >= StuckTicks) Unstick();

  // The buy key refills before the tick, so the shot of this tick has it.
  keys.Buy = InsideBase(world.FTeam, me.X, me.Y) && world.FAmmo < FullAmmo;
  if (world.FAmmo <= FSkill.LowAmmo) FResupplying = true;
  if (keys.Buy || world.FAmmo == FullAmmo) FResupplying = false;
  const bool armed = world.FAmmo > 0 || keys.Buy;

  // Once it has seen an enemy in a line of fire it stays ready for a while,
  // so a step out of the line and back does not start its reaction over.
  const bool seen = armed && EnemyInLine(view);
  FAimTicks = seen ? std::min(FAimTicks + 1, FSkill.ReactionTicks + ReadyTicks) : std::max(FAimTicks - 1, 0);

  const TDistanceField* goal = ChooseGoal(view);
  if (!goal) return keys;
  FGoal = goal;
  FGoalTicks = goal->At(*node);
  // Moving but getting nowhere (pushed to and fro between its goal and a
  // fight, say) is as stuck as standing.
  if (goal != FProgressGoal || FGoalTicks < FProgressBest) {
    FProgressGoal = goal;
    FProgressBest = FGoalTicks;
    FProgressTicks = 0;
  } else if (++FProgressTicks >= NoProgressTicks) {
    Unstick();
  }

  const bool roaming = FTick < FRoamUntil;  // after being stuck it only walks, for a while
  int command = armed && FAimTicks > FSkill.ReactionTicks && !roaming ? FiringMove(view, *goal) : -1;
  if (command >= 0) {
    keys.Fire = FFireTicks % (FSkill.BurstTicks + FSkill.PauseTicks) < FSkill.BurstTicks;
    ++FFireTicks;
  } else {
    FFireTicks = 0;
    command = WalkingMove(view, *goal, roaming ? 0 : CloseEnemy(view));
  }
  if (command >= 0) {
    const TMoveCommand& c = NavCommands()[command];
    keys.Up = c.Up;
    keys.Down = c.Down;
    keys.Right = c.Right;
    keys.Left = c.Left;
    keys.Jump = c.Jump;
  }
  return keys;
}

void TBotBrain::Unstick() {
  FStillTicks = 0;
  FProgressGoal = nullptr;
  FRoamUntil = FTick + RoamTicks;
  FHuntWaypoint = -1;
  if (!FPatrol.empty()) FPatrolAt = (FPatrolAt + 1) % FPatrol.size();
}

const std::array<int, NavCommandCount>& TBotBrain::Order(const TView& view) const {
  return view.Rank % 2 ? LeftFirst : RightFirst;
}

int TBotBrain::FiringMove(const TView& view, const TDistanceField& goal) const {
  // Every other client, the target's own among them, makes the shot from
  // the place and facing the state line carries, which are those at the end
  // of the tick: so a move is judged by where it ends.
  const TWorld& world = view.World;
  const TPlayerState& me = world.LocalPlayer();
  const TMoveState now = LocalMoveState(world);
  struct TTried {
    TMoveState After;
    std::optional<TShot> Shot;
  };
  std::array<TTried, NavCommandCount> tried{};
  int triedCount = 0;

  int best = -1;
  std::optional<TShot> bestShot;
  uint16_t bestTicks = Unreachable;
  for (const int c : Order(view)) {
    const TMoveCommand& command = NavCommands()[c];
    if (command.Jump && world.FJumping) continue;
    TMoveState after = MovePlayer(now, command, world.Map());
    after.Step = after.Firing = after.Falling = 0;
    auto it = std::find_if(tried.begin(), tried.begin() + triedCount, [&](const TTried& t) { return t.After == after; });
    if (it == tried.begin() + triedCount) {
      auto shot = ShotFrom(view, after.X, after.Y, after.Dir);
      // A shot taken on the move must leave room for the victim's own step
      // towards it, or both may end in each other's blind spot.
      const bool sideways = after.Dir == DirLeft || after.Dir == DirRight;
      if (shot && sideways && after.X != me.X &&
          std::abs(int64_t{after.X} - world.Players[shot->Victim].X) < CloseRange + 10)
        shot.reset();
      *it = TTried{after, shot};
      ++triedCount;
    }
    if (!it->Shot) continue;
    const uint16_t ticks = goal.At(FNav->Graph().Next(view.Node, c));
    // The first good shot in the order of preference, for a bot that takes
    // what it sees; else the victim its skill prefers, then the move
    // nearest its goal.
    bool better = best < 0;
    if (!better && FSkill.Rule != TTargetRule::FirstSeen) {
      const int order = CompareVictims(world, it->Shot->Victim, bestShot->Victim);
      better = order < 0 || (order == 0 && ticks < bestTicks);
    }
    if (!better) continue;
    best = c;
    bestShot = it->Shot;
    bestTicks = ticks;
    if (FSkill.Rule == TTargetRule::FirstSeen) break;
  }
  return best;
}

int TBotBrain::CloseEnemy(const TView& view) const {
  // A bullet starts 12 pixels beyond the sprite, so an enemy less than two
  // steps away along its floor can be neither hit nor hit back. Turning to
  // it costs a step towards it, and the enemy may turn in the same tick:
  // facing away, it wants two steps more room, or three, by turns, so that
  // two bots backing off from each other do not keep in step.
  const TWorld& world = view.World;
  const TPlayerState& me = world.LocalPlayer();
  const int32_t room = CloseRange + (((world.FMySlot + FTick / 20) % 2) ? 30 : 20);
  for (int j = 1; j <= MaxSlot; ++j) {
    const TPlayerState& e = world.Players[j];
    // Positions come from other clients' lines: any 32-bit value.
    const int64_t dy = int64_t{e.Y} - me.Y, dx = std::abs(int64_t{e.X} - me.X);
    if (!view.Enemies[j] || dy < -30 || dy > 20) continue;  // not on its rows of fire
    const bool facing = me.Dir == (e.X > me.X ? DirRight : DirLeft);
    if (dx < CloseRange || (dx < room && !facing)) return j;
  }
  return 0;
}

int TBotBrain::WalkingMove(const TView& view, const TDistanceField& goal, int backOffFrom) const {
  // One tick closer to the goal, by the best move that backs off from a
  // close enemy, or by the best move at all.
  const TWorld& world = view.World;
  const TNavGraph& graph = FNav->Graph();
  const int32_t x = world.LocalPlayer().X;
  int best = -1;
  for (int pass = backOffFrom ? 0 : 1; pass < 2 && best < 0; ++pass) {
    uint16_t bestTicks = Unreachable;
    for (const int c : Order(view)) {
      if (NavCommands()[c].Jump && world.FJumping) continue;
      const TNodeId next = graph.Next(view.Node, c);
      const uint16_t ticks = goal.At(next);
      if (best >= 0 && ticks >= bestTicks) continue;
      if (pass == 0) {
        const int64_t ex = world.Players[backOffFrom].X;
        if (std::abs(TNavGraph::XOf(next) - ex) <= std::abs(x - ex)) continue;
      }
      best = c;
      bestTicks = ticks;
    }
  }
  return best;
}

std::optional<TBotBrain::TShot> TBotBrain::ShotFrom(const TView& view, int32_t x, int32_t y, uint8_t dir) const {
  const TWorld& world = view.World;
  const TShotOdds odds = ShotOdds(world.FPassable, world.Players, view.Targets, x, y, dir);
  TShot shot;
  float friendly = 0;
  for (int j = 1; j <= MaxSlot; ++j) {
    if (odds.Chance[j] == 0) continue;
    if (!view.Enemies[j]) {
      friendly += odds.Chance[j];
    } else {
      shot.Chance += odds.Chance[j];
      if (!shot.Victim || odds.Chance[j] > odds.Chance[shot.Victim]) shot.Victim = j;
    }
  }
  if (shot.Chance < FSkill.MinChance || friendly > MaxFriendlyChance) return std::nullopt;
  return shot;
}

bool TBotBrain::EnemyInLine(const TView& view) const {
  const TPlayerState& me = view.World.LocalPlayer();
  for (const uint8_t dir : {DirRight, DirLeft, DirDown, DirUp})
    if (ShotFrom(view, me.X, me.Y, dir)) return true;
  return false;
}

int TBotBrain::CompareVictims(const TWorld& world, int a, int b) const {
  if (a == b) return 0;
  const TPlayerState& me = world.LocalPlayer();
  const TPlayerState& pa = world.Players[a];
  const TPlayerState& pb = world.Players[b];
  if (FSkill.Rule == TTargetRule::Weakest && pa.Health != pb.Health) return pa.Health < pb.Health ? -1 : 1;
  const int64_t da = SquaredDistance(me, pa), db = SquaredDistance(me, pb);
  return da < db ? -1 : da > db ? 1 : 0;
}

int TBotBrain::PickEnemy(const TView& view) const {
  std::array<int, MaxSlot> order{};
  int count = 0;
  for (int j = 1; j <= MaxSlot; ++j)
    if (view.Enemies[j]) order[count++] = j;
  if (count == 0) return 0;
  std::stable_sort(order.begin(), order.begin() + count,
                   [&](int j, int k) { return CompareVictims(view.World, j, k) < 0; });
  // Team-mates go after different enemies while there are enough of them.
  return order[view.Rank % count];
}

int TBotBrain::HuntPlaces() const { return FNav->WaypointCount() + 2; }

const TDistanceField& TBotBrain::HuntField(int place) const {
  const int waypoints = FNav->WaypointCount();
  return place < waypoints ? FNav->WaypointField(place) : FNav->BaseField(place - waypoints);
}

int TBotBrain::HuntWaypoint(const TWorld& world, int enemy, int rank) const {
  const TPlayerState& e = world.Players[enemy];
  const TNavGraph& graph = FNav->Graph();
  std::optional<TNodeId> at;
  for (uint8_t phase = 0; phase < TNavGraph::Phases && !at; ++phase) {
    const auto node = TNavGraph::NodeOf(e.X, e.Y, phase != 0, phase);
    if (node && graph.Reachable(*node)) at = node;
  }
  if (!at) return -1;
  // The places the enemy is quickest to reach are the ones near it, the
  // way a player goes; team-mates take the nearest and the next, and so
  // come at it from two sides.
  std::array<int, 2> nearest{-1, -1};
  std::array<uint16_t, 2> ticks{Unreachable, Unreachable};
  for (int w = 0; w < HuntPlaces(); ++w) {
    if (FAvoidUntil[w] > FTick) continue;
    const uint16_t t = HuntField(w).At(*at);
    if (t < ticks[0]) {
      nearest = {w, nearest[0]};
      ticks = {t, ticks[0]};
    } else if (t < ticks[1]) {
      nearest[1] = w;
      ticks[1] = t;
    }
  }
  return rank % 2 && nearest[1] >= 0 ? nearest[1] : nearest[0];
}

const TDistanceField* TBotBrain::ChooseGoal(const TView& view) {
  const TWorld& world = view.World;
  const TNodeId node = view.Node;
  const int rank = view.Rank;
  if (FResupplying) {
    FAim = TBotAim::Resupply;
    return &FNav->BaseField(view.Team);
  }
  const int waypoints = FNav->WaypointCount();
  if (waypoints == 0) return nullptr;
  const int slot = world.FMySlot;
  if (FPatrolSlot != slot) {
    // A round of its own, drawn from the slot: two bots of a team start
    // from one base but not towards one place.
    FPatrolSlot = slot;
    FPatrol.resize(waypoints);
    std::iota(FPatrol.begin(), FPatrol.end(), 0);
    uint32_t seed = 2654435761u * static_cast<uint32_t>(slot) + 1u;
    for (int i = waypoints - 1; i > 0; --i) {
      seed = seed * 1664525u + 1013904223u;
      std::swap(FPatrol[i], FPatrol[(seed >> 8) % static_cast<uint32_t>(i + 1)]);
    }
    FPatrolAt = 0;
    FAvoidUntil.assign(HuntPlaces(), 0);
  }

  // The first of a team's bots hunts; the next keeps to its own round
  // until an enemy comes near, so the two cover the map between them.
  int enemy = FSkill.Hunts && FTick >= FRoamUntil ? PickEnemy(view) : 0;
  if (enemy && rank % 2 && SquaredDistance(world.LocalPlayer(), world.Players[enemy]) > FlankerReach * FlankerReach)
    enemy = 0;
  if (enemy) {
    if (enemy != FHuntTarget || FHuntWaypoint < 0 || FTick >= FHuntUntil) {
      FHuntTarget = enemy;
      FHuntWaypoint = HuntWaypoint(world, enemy, rank);
      FHuntUntil = FTick + HuntHoldTicks;
    }
    if (FHuntWaypoint >= 0 && HuntField(FHuntWaypoint).At(node) == 0) {
      FAvoidUntil[FHuntWaypoint] = FTick + HuntAvoidTicks;
      FHuntWaypoint = HuntWaypoint(world, enemy, rank);
      FHuntUntil = FTick + HuntHoldTicks;
    }
    if (FHuntWaypoint >= 0) {
      const TDistanceField& field = HuntField(FHuntWaypoint);
      const uint16_t t = field.At(node);
      if (t != 0 && t != Unreachable) {
        FAim = TBotAim::Hunt;
        return &field;
      }
    }
  } else {
    FHuntTarget = 0;
  }

  for (int tries = 0; tries < waypoints; ++tries) {
    const TDistanceField& field = FNav->WaypointField(FPatrol[FPatrolAt]);
    const uint16_t t = field.At(node);
    if (t != 0 && t != Unreachable) {
      FAim = TBotAim::Patrol;
      return &field;
    }
    FPatrolAt = (FPatrolAt + 1) % FPatrol.size();
  }
  return nullptr;
}
