// Whole matches of bots on the shipped maps, on simulated time: they move,
// fight, buy, part ways and send only lines the rules could produce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bots/sim/Match.h"
#include "world/Bases.h"
#include "world/Ticks.h"
#include "protocol/StateLine.h"
#include "tests/support/GameContent.h"

namespace {

std::filesystem::path GameDir() { return content::MapsDir().parent_path(); }

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  return content::MapTestName(info.param);
}

// What each player's lines showed over a match.
struct TPlayerRecord {
  int Team = 0;
  std::set<std::pair<int, int>> Places;
  int LongestStill = 0;  // ticks on one spot, alive, with an enemy alive
  int Still = 0;
  int LongestNear = 0;   // ticks within 20 pixels of one spot, so too: dithering
  int Near = 0;
  TPoint Anchor;
  std::optional<TStateLine> Last;
  std::vector<std::string> Faults;  // lines no rule could produce
};

// Reads every line of every tick, as another client would.
class TMatchWatch {
public:
  explicit TMatchWatch(TMatch& match) : FMatch(match) {}

  void Run(int ticks) {
    for (int t = 0; t < ticks; ++t) {
      FMatch.Tick();
      Read();
    }
  }

  TPlayerRecord& Record(int index) { return FRecords[index]; }

private:
  void Read() {
    const auto& lines = FMatch.LastLines();
    std::vector<std::optional<TStateLine>> parsed(lines.size());
    std::array<bool, 2> teamAlive{};
    for (size_t i = 0; i < lines.size(); ++i) {
      parsed[i] = ParseStateLine(lines[i]);
      if (parsed[i] && parsed[i]->Health > 0) teamAlive[parsed[i]->Team == 1] = true;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      TPlayerRecord& r = FRecords[static_cast<int>(i)];
      r.Team = FMatch.Player(static_cast<int>(i)).Team().value_or(0);
      if (!parsed[i]) {
        r.Faults.push_back("unparsable: " + lines[i]);
        continue;
      }
      Check(static_cast<int>(i), *parsed[i], r);
      const TStateLine& line = *parsed[i];
      r.Places.insert({line.X, line.Y});
      const bool still = r.Last && r.Last->X == line.X && r.Last->Y == line.Y;
      r.Still = still && line.Health > 0 && teamAlive[1 - r.Team] ? r.Still + 1 : 0;
      r.LongestStill = std::max(r.LongestStill, r.Still);
      const bool near = std::abs(line.X - r.Anchor.X) <= 20 && std::abs(line.Y - r.Anchor.Y) <= 20;
      if (!near || line.Health == 0 || !teamAlive[1 - r.Team]) r.Anchor = TPoint{line.X, line.Y};
      r.Near = near && line.Health > 0 && teamAlive[1 - r.Team] ? r.Near + 1 : 0;
      r.LongestNear = std::max(r.LongestNear, r.Near);
      r.Last = line;
    }
  }

  // A place on the lattice inside the screen, a facing, a walking frame and
  // flags the rules allow, and at most one tick's move from the last line
  // unless it was a respawn.
  void Check(int index, const TStateLine& line, TPlayerRecord& r) {
    std::ostringstream fault;
    if (line.Slot != FMatch.Player(index).Slot()) fault << "slot ";
    if (line.X % 10 || line.Y % 10 || line.X < 0 || line.X > 730 || line.Y < 0 || line.Y > 590) fault << "place ";
    if (line.Dir < 0 || line.Dir > 4 || line.Step < 0 || line.Step > 1) fault << "dir/step ";
    if (line.Team != r.Team || line.Firing < 0 || line.Firing > 1) fault << "team/firing ";
    if (line.Health < 0 || line.Health > 100 || line.Health % 5) fault << "health ";
    if (r.Last) {
      // The respawn comes between two ticks; the tick after it moves on from home.
      const TPoint home = RespawnPlace(TeamOf(r.Team));
      const TPoint from = r.Last->Health == 0 && line.Health > 0 ? home : TPoint{r.Last->X, r.Last->Y};
      if (std::abs(line.X - from.X) > 10 || std::abs(line.Y - from.Y) > 20) fault << "move ";
    }
    if (!fault.str().empty()) r.Faults.push_back(fault.str() + BuildStateLine(line));
  }

  TMatch& FMatch;
  std::map<int, TPlayerRecord> FRecords;
};

class ShippedMapMatch : public testing::TestWithParam<std::string> {};

// Three a side, one of each skill, for three simulated minutes.
TEST_P(ShippedMapMatch, EveryBotMovesHitsAndIsHitAndSendsOnlyLegalLines) {
  TMatch match(GameDir(), GetParam());
  for (int skill = 1; skill <= 3; ++skill) {
    match.AddBot(0, skill);
    match.AddBot(1, skill);
  }
  match.RecordHits();
  TMatchWatch watch(match);
  watch.Run(3 * 60 * TicksPerSecond);

  std::map<int, int> scored, taken, bySkill;  // enemy hits by slot, and by the shooter's skill
  for (const TMatchHit& hit : match.Hits()) {
    const int shooterTeam = *match.Player(hit.Shooter - 1).Team();
    const int targetTeam = *match.Player(hit.Target - 1).Team();
    if (shooterTeam == targetTeam) continue;
    ++scored[hit.Shooter];
    ++taken[hit.Target];
    ++bySkill[match.Brain(hit.Shooter - 1)->Skill().Level];
  }
  // Quicker to answer, steadier on the trigger, choosier about whom to shoot.
  EXPECT_LT(bySkill[1], bySkill[2]);
  EXPECT_LT(bySkill[2], bySkill[3]);
  for (int i = 0; i < match.Count(); ++i) {
    const int slot = i + 1;
    const TPlayerRecord& r = watch.Record(i);
    SCOPED_TRACE("slot " + std::to_string(slot) + " skill " +
                 std::to_string(match.Brain(i)->Skill().Level) + " team " + std::to_string(r.Team));
    EXPECT_GT(r.Places.size(), 50u) << "hardly moved";
    EXPECT_GE(scored[slot], 1) << "never hit an enemy";
    EXPECT_GE(taken[slot], 1) << "never hit by an enemy";
    EXPECT_LE(r.LongestStill, 3 * TicksPerSecond) << "stood on one spot too long";
    EXPECT_LE(r.LongestNear, 5 * TicksPerSecond) << "kept within two steps of one spot too long";
    EXPECT_TRUE(r.Faults.empty()) << r.Faults.size() << " bad lines, first: " << r.Faults.front();
  }
  // For tuning: DORVEX_MATCH_REPORT=1 prints each bot's figures.
  if (getenv("DORVEX_MATCH_REPORT")) {
    for (int i = 0; i < match.Count(); ++i)
      printf("slot %d skill %d: scored %d taken %d places %zu still %d near %d\n", i + 1,
             match.Brain(i)->Skill().Level, scored[i + 1], taken[i + 1], watch.Record(i).Places.size(),
             watch.Record(i).LongestStill, watch.Record(i).LongestNear);
  }
}

// With nobody to fight, a bot's every move takes it one tick closer to its
// goal (no dithering, no turning back), and its round takes it all over the map.
TEST_P(ShippedMapMatch, ALoneBotClosesOnEveryGoalEachTickAndToursTheMap) {
  TMatch match(GameDir(), GetParam());
  const int bot = match.AddBot(0, 2);
  const TBotBrain& brain = *match.Brain(bot);
  const TDistanceField* goal = nullptr;
  uint16_t ticks = 0;
  std::set<const TDistanceField*> reached;
  int regressions = 0;
  for (int t = 0; t < 3 * 60 * TicksPerSecond; ++t) {
    match.Tick();
    if (brain.Goal() == goal && ticks > 0 && brain.GoalTicks() != ticks - 1) ++regressions;
    if (brain.Goal() != goal && goal && ticks == 1) reached.insert(goal);
    goal = brain.Goal();
    ticks = brain.GoalTicks();
    ASSERT_NE(goal, nullptr) << "no goal at tick " << t;
  }
  EXPECT_EQ(regressions, 0);
  EXPECT_GE(reached.size(), 10u) << "waypoints reached in three minutes";
}

// Emptied far from home, a bot goes back to its base and buys there, with
// nothing else (no death, no respawn) to refill it.
TEST_P(ShippedMapMatch, ABotOutOfAmmunitionGoesHomeAndBuys) {
  TMatch match(GameDir(), GetParam());
  const int bot = match.AddBot(1, 2);
  TBotClient& client = match.Player(bot);
  const TPlayerState& me = client.World().LocalPlayer();
  for (int t = 0; t < 60 * TicksPerSecond && me.X > 400; ++t) match.Tick();
  ASSERT_LE(me.X, 400) << "never left home";
  client.World().FAmmo = 0;

  bool bought = false;
  TPoint at;  // where it stood when it typed the key
  for (int t = 0; t < 60 * TicksPerSecond && !bought; ++t) {
    at = TPoint{me.X, me.Y};
    match.Tick();
    ASSERT_GT(me.Health, 0);
    if (client.World().FAmmo == 0) {
      EXPECT_EQ(match.Brain(bot)->Aim(), TBotAim::Resupply);
      EXPECT_EQ(client.LastKeys().Fire, 0) << "fires with nothing to fire";
    }
    bought = client.LastKeys().Buy;
  }
  ASSERT_TRUE(bought);
  EXPECT_TRUE(InsideBase(TeamCounterTerrorists, at.X, at.Y)) << at.X << "," << at.Y;
  EXPECT_EQ(client.World().FAmmo, FullAmmo - client.LastKeys().Fire);
}

// Two a side: team-mates go their own ways instead of walking as a pair,
// though both start from one corner.
TEST_P(ShippedMapMatch, TeamMatesTakeDifferentRoutes) {
  TMatch match(GameDir(), GetParam());
  for (int i = 0; i < 2; ++i) {
    match.AddBot(0, 2);
    match.AddBot(1, 2);
  }
  std::array<int, 2> together{}, both{};
  for (int t = 0; t < 60 * TicksPerSecond; ++t) {
    match.Tick();
    for (int team : {0, 1}) {
      const TPlayerState& a = match.Player(team).World().LocalPlayer();
      const TPlayerState& b = match.Player(team + 2).World().LocalPlayer();
      if (a.Health == 0 || b.Health == 0 || InsideBase(TeamOf(team), a.X, a.Y)) continue;
      ++both[team];
      if (std::abs(a.X - b.X) <= 40 && std::abs(a.Y - b.Y) <= 40) ++together[team];
    }
  }
  for (int team : {0, 1}) {
    EXPECT_GT(both[team], 300) << "team " << team;
    // Drawn to the same fights, they meet now and then; two bots with one
    // round and one quarry walked together for up to 85 % of the time.
    EXPECT_LT(together[team], both[team] / 4) << "team " << team << " walked as a pair";
  }
}

// A player who stays in its base corner and never fires: the bot has to go
// and find it, and does, from the other corner.
TEST_P(ShippedMapMatch, ABotHuntsDownAPlayerWhoHides) {
  TMatch match(GameDir(), GetParam());
  match.AddBot(0, 2);
  match.AddPlayer(1, std::make_unique<TScriptedPlayer>([](uint32_t, const TWorld&) { return TPlayerInput{}; }));
  match.RecordHits();
  int ticks = 0;
  while (match.Hits().empty() && ticks < 60 * TicksPerSecond) {
    match.Tick();
    ++ticks;
  }
  ASSERT_FALSE(match.Hits().empty()) << "not found in a minute";
  EXPECT_EQ(match.Hits().front().Shooter, 1);
  EXPECT_EQ(match.Hits().front().Target, 2);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedMapMatch, testing::ValuesIn(content::ShippedMaps()), TestName);

}  // namespace
