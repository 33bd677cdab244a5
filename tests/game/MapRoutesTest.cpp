// Every shipped map, played with the real world core: the spawns hold and
// each base can be reached from the other team's spawn with the game's moves.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include "tests/support/GameContent.h"
#include "world/MapLoader.h"
#include "world/Bases.h"
#include "world/PlayerMove.h"
#include "world/World.h"

namespace {

// A search state: the move's own state with the walking frame and facing
// left out, since neither decides where a player can go.
uint64_t Key(const TMoveState& s) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(s.X)) << 32) |
         (static_cast<uint64_t>(static_cast<uint16_t>(s.Y)) << 16) | (s.Jumping << 8) | s.JumpStep;
}

constexpr auto AllCommands() {
  std::array<TMoveCommand, 18> commands{};
  int i = 0;
  for (uint8_t h = 0; h < 3; ++h)      // none, left, right
    for (uint8_t v = 0; v < 3; ++v)    // none, up, down
      for (uint8_t s = 0; s < 2; ++s)  // Space or not
        commands[i++] = TMoveCommand{v == 1, v == 2, h == 2, h == 1, s};
  return commands;
}

class TMapPlay {
public:
  explicit TMapPlay(const std::string& name) : FWorld(std::make_unique<TWorld>()) {
    LoadMap(*FWorld, content::MapsDir() / name);
  }

  static TMoveState Spawn(uint8_t team) {
    const TPoint place = RespawnPlace(team);
    return TMoveState{place.X, place.Y, DirNone, 0, 0, 0, 0, 0};
  }

  TMoveState Tick(const TMoveState& from, const TMoveCommand& command) const {
    return MovePlayer(from, command, FWorld->Map());
  }

  // Breadth-first over positions and jump states; true when some reachable
  // position lies inside the base of `targetTeam`.
  bool ReachesBase(const TMoveState& start, uint8_t targetTeam, int* explored = nullptr) const {
    static constexpr auto commands = AllCommands();
    std::unordered_set<uint64_t> seen{Key(start)};
    std::deque<TMoveState> queue{start};
    bool found = false;
    while (!queue.empty() && !found) {
      const TMoveState s = queue.front();
      queue.pop_front();
      for (const TMoveCommand& command : commands) {
        // Space only matters while no jump is under way.
        if (command.Jump && s.Jumping) continue;
        const TMoveState next = Tick(s, command);
        if (!seen.insert(Key(next)).second) continue;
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
  for (const uint8_t team : {TeamTerrorists, TeamCounterTerrorists}) {
    const TMoveState spawn = play.Spawn(team);
    TMoveState s = spawn;
    for (int tick = 0; tick < 10; ++tick) s = play.Tick(s, TMoveCommand{});
    EXPECT_EQ(s.X, spawn.X) << "team " << int(team);
    EXPECT_EQ(s.Y, spawn.Y) << "team " << int(team);
  }
}

TEST_P(ShippedMap, EachSpawnReachesTheOtherBase) {
  TMapPlay play(GetParam());
  int explored = 0;
  EXPECT_TRUE(play.ReachesBase(play.Spawn(TeamTerrorists), TeamCounterTerrorists, &explored))
      << "Terrorists cannot reach the CounterTerrorist base; " << explored << " states seen";
  EXPECT_TRUE(play.ReachesBase(play.Spawn(TeamCounterTerrorists), TeamTerrorists, &explored))
      << "CounterTerrorists cannot reach the Terrorist base; " << explored << " states seen";
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedMap, testing::ValuesIn(content::ShippedMaps()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return content::MapTestName(info.param);
                         });

}  // namespace
