// The navigation built from the move function: every distance it promises
// holds when the moves are made by the real rules.
#include <gtest/gtest.h>

#include <memory>

#include "bots/core/MapNav.h"
#include "world/Bases.h"
#include "world/MapLoader.h"
#include "world/PlayerMove.h"
#include "world/World.h"
#include "tests/support/GameContent.h"
#include "tests/support/MapBuilder.h"

namespace {

// Walks from `start` by MovePlayer itself, each tick taking a command that the
// field says is one tick closer. The ticks taken, or -1 when no command is.
// `jumped` tells whether Space was ever needed.
int Follow(const TMapNav& nav, const TMapView& map, const TDistanceField& field, TMoveState s,
           bool* jumped = nullptr) {
  for (int ticks = 0; ticks < 2000; ++ticks) {
    const auto node = TNavGraph::NodeOf(s.X, s.Y, s.Jumping, s.JumpStep);
    if (!node) return -1;
    const uint16_t left = field.At(*node);
    if (left == 0) return ticks;
    int chosen = -1;
    for (int c = 0; c < NavCommandCount && chosen < 0; ++c)
      if (field.At(nav.Graph().Next(*node, c)) == left - 1) chosen = c;
    if (chosen < 0) return -1;
    if (jumped && NavCommands()[chosen].Jump && !s.Jumping) *jumped = true;
    s = MovePlayer(s, NavCommands()[chosen], map);
  }
  return -1;
}

TMoveState Spawn(uint8_t team) {
  const TPoint place = RespawnPlace(team);
  TMoveState s;
  s.X = place.X;
  s.Y = place.Y;
  return s;
}

class ShippedMapNav : public testing::TestWithParam<std::string> {};

// From both spawns to both bases and every waypoint, in exactly the ticks
// the field gives; the waypoints are places to stand, apart from each other.
TEST_P(ShippedMapNav, EveryGoalIsReachedInTheTicksItsFieldGives) {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, content::MapsDir() / GetParam());
  const TMapView map = world->Map();
  const TMapNav nav(map);
  ASSERT_GE(nav.WaypointCount(), 10);

  std::vector<const TDistanceField*> fields{&nav.BaseField(0), &nav.BaseField(1)};
  for (int w = 0; w < nav.WaypointCount(); ++w) {
    fields.push_back(&nav.WaypointField(w));
    const TPoint p = nav.Waypoint(w);
    TMoveState still;
    still.X = p.X;
    still.Y = p.Y;
    EXPECT_EQ(MovePlayer(still, TMoveCommand{}, map).Y, p.Y) << "waypoint " << w << " is no place to stand";
    for (int v = 0; v < w; ++v) EXPECT_FALSE(nav.Waypoint(v) == p);
  }
  for (const uint8_t team : {TeamTerrorists, TeamCounterTerrorists}) {
    const TMoveState start = Spawn(team);
    const auto node = TNavGraph::NodeOf(start.X, start.Y, 0, 0);
    ASSERT_TRUE(node);
    for (size_t f = 0; f < fields.size(); ++f) {
      const uint16_t promised = fields[f]->At(*node);
      ASSERT_NE(promised, TDistanceField::Unreachable) << "goal " << f << " from team " << int(team);
      EXPECT_EQ(Follow(nav, map, *fields[f], start), promised) << "goal " << f << " from team " << int(team);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedMapNav, testing::ValuesIn(content::ShippedMaps()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return content::MapTestName(info.param);
                         });

// The Terrorists' floor (row 10) ends at column 30, where a player drops to
// the bottom and the other base; a block two cells high stands on it: the
// way across is a jump.
TEST(MapNav, AWallOnTheFloorIsJumped) {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, TMapBuilder('1').Block(10, 1, 10, 30, '5').Block(8, 10, 9, 11, '5').Lines());
  const TMapView map = world->Map();
  const TMapNav nav(map);
  bool jumped = false;
  const int ticks = Follow(nav, map, nav.BaseField(1), Spawn(TeamTerrorists), &jumped);
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(jumped);
}

TEST(NavGraph, NodesAreLatticePlacesAfterATick) {
  struct TCase {
    int32_t X, Y;
    uint8_t Jumping, JumpStep;
    bool Valid;
  };
  const TCase cases[] = {
      {0, 0, 0, 0, true},     {730, 590, 0, 0, true}, {10, 20, 1, 4, true},
      {5, 0, 0, 0, false},    {0, 15, 0, 0, false},   {740, 0, 0, 0, false},  // off the lattice or screen
      {0, 600, 0, 0, false},  {-10, 0, 0, 0, false},
      {0, 0, 1, 0, false},    {0, 0, 1, 5, false},    {0, 0, 0, 2, false},  // no such jump state after a tick
  };
  for (const TCase& c : cases) {
    const auto node = TNavGraph::NodeOf(c.X, c.Y, c.Jumping, c.JumpStep);
    EXPECT_EQ(node.has_value(), c.Valid) << c.X << "," << c.Y << " " << int(c.Jumping) << "/" << int(c.JumpStep);
    if (!node) continue;
    const TMoveState s = TNavGraph::StateOf(*node);
    EXPECT_EQ(s.X, c.X);
    EXPECT_EQ(s.Y, c.Y);
    EXPECT_EQ(s.Jumping, c.Jumping);
    EXPECT_EQ(s.JumpStep, c.JumpStep);
  }
}

}  // namespace
