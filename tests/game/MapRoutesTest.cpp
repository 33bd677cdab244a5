// Every shipped map, played with the real world core: the spawns hold and
// each base can be reached from the other team's spawn with the game's moves.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include "tests/support/GameContent.h"
#include "client/world/Keyboard.h"
#include "client/world/MapLoader.h"
#include "client/world/Movement.h"
#include "client/world/World.h"

namespace {

constexpr uint8_t Slot = 1;

struct TMoveState {
  int32_t X = 0, Y = 0;
  uint8_t Jumping = 0, JumpStep = 0;

  uint64_t Key() const {
    return (static_cast<uint64_t>(static_cast<uint32_t>(X)) << 32) |
           (static_cast<uint64_t>(static_cast<uint16_t>(Y)) << 16) | (Jumping << 8) | JumpStep;
  }
};

// The keys held through one tick; Space is pressed just before it.
struct TKeys {
  bool Left, Right, Up, Down, Space;
};

constexpr auto AllKeySets() {
  std::array<TKeys, 18> sets{};
  int i = 0;
  for (int h = 0; h < 3; ++h)      // none, left, right
    for (int v = 0; v < 3; ++v)    // none, up, down
      for (int s = 0; s < 2; ++s)  // Space or not
        sets[i++] = TKeys{h == 1, h == 2, v == 1, v == 2, s == 1};
  return sets;
}

class TMapPlay {
public:
  explicit TMapPlay(const std::string& name) : FWorld(std::make_unique<TWorld>()) {
    LoadMap(*FWorld, content::MapsDir() / name);
    FWorld->FMySlot = Slot;
    FWorld->FCallsign = "1";
    FWorld->Players[Slot].Health = 100;
  }

  TMoveState Spawn(const std::string& team) {
    FWorld->FTeam = team;
    FWorld->Players[Slot].Team = static_cast<uint8_t>(team == "1");
    const TPoint place = RespawnPlace(team);
    return TMoveState{place.X, place.Y, 0, 0};
  }

  TMoveState Tick(const TMoveState& from, const TKeys& keys) {
    TWorld& w = *FWorld;
    TPlayerState& me = w.Players[Slot];
    me.X = from.X;
    me.Y = from.Y;
    w.FJumping = from.Jumping;
    w.FJumpStep = from.JumpStep;
    w.FKeyLeft = keys.Left;
    w.FKeyRight = keys.Right;
    w.FKeyUp = keys.Up;
    w.FKeyDown = keys.Down;
    w.FKeyFire = 0;
    if (keys.Space) KeyDown(w, VkSpace);
    GameTick(w);
    return TMoveState{me.X, me.Y, w.FJumping, w.FJumpStep};
  }

  // Breadth-first over positions and jump states; true when some reachable
  // position lies inside the base of `targetTeam`.
  bool ReachesBase(const TMoveState& start, const std::string& targetTeam, int* explored = nullptr) {
    static constexpr auto keySets = AllKeySets();
    std::unordered_set<uint64_t> seen{start.Key()};
    std::deque<TMoveState> queue{start};
    bool found = false;
    while (!queue.empty() && !found) {
      const TMoveState s = queue.front();
      queue.pop_front();
      for (const TKeys& keys : keySets) {
        // Space only matters while no jump is under way.
        if (keys.Space && s.Jumping) continue;
        const TMoveState next = Tick(s, keys);
        if (!seen.insert(next.Key()).second) continue;
        if (InsideBase(targetTeam, next.X, next.Y)) found = true;
        queue.push_back(next);
      }
    }
    if (explored) *explored = static_cast<int>(seen.size());
    return found;
  }

private:
  std::unique_ptr<TWorld> FWorld;
};

class ShippedMap : public testing::TestWithParam<std::string> {};

TEST_P(ShippedMap, SpawnsHoldStillOnArrival) {
  TMapPlay play(GetParam());
  for (const std::string team : {"0", "1"}) {
    const TMoveState spawn = play.Spawn(team);
    TMoveState s = spawn;
    for (int tick = 0; tick < 10; ++tick) s = play.Tick(s, TKeys{});
    EXPECT_EQ(s.X, spawn.X) << "team " << team;
    EXPECT_EQ(s.Y, spawn.Y) << "team " << team;
  }
}

TEST_P(ShippedMap, EachSpawnReachesTheOtherBase) {
  TMapPlay play(GetParam());
  int explored = 0;
  EXPECT_TRUE(play.ReachesBase(play.Spawn("0"), "1", &explored))
      << "Terrorists cannot reach the CounterTerrorist base; " << explored << " states seen";
  EXPECT_TRUE(play.ReachesBase(play.Spawn("1"), "0", &explored))
      << "CounterTerrorists cannot reach the Terrorist base; " << explored << " states seen";
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedMap, testing::ValuesIn(content::ShippedMaps()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.find('.'));
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
