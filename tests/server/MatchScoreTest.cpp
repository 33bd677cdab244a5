#include "server/MatchScore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int T = 0;
constexpr int CT = 1;

// Slots 1, 2 Terrorists, 3, 4 CounterTerrorists, alive, heard at 0 ms.
struct TScore {
  TMatchScore Score;
  explicit TScore(TRoundRules rules = {}) : Score(rules, "default.map", 0) {
    TScoreChanges ignored;
    for (int s = 1; s <= 4; ++s) {
      Score.Join(s);
      Score.State(s, s <= 2 ? T : CT, 100, 0, ignored);
    }
  }
  // The victim's state line with health 0 at atMs, then its report.
  TScoreChanges Kill(int killer, int victim, int64_t atMs) {
    TScoreChanges out;
    Score.State(victim, victim <= 2 ? T : CT, 0, atMs, out);
    Score.Died(victim, killer, atMs + 50, out);
    Score.State(victim, victim <= 2 ? T : CT, 100, atMs + 400, out);  // back at its base
    return out;
  }
};

// Who scores for a death: enemies count for the killer's side, one's own
// bullet or a team-mate's costs the victim's side; nobody known scores nothing.
TEST(MatchScore, CountsKillsDeathsAndTeamScores) {
  struct TCase {
    const char* What;
    int Killer, Victim;
    int ScoreT, ScoreCT, KillerKills;
  };
  for (const TCase& c : {TCase{"enemy", 3, 1, 0, 1, 1}, TCase{"enemy the other way", 1, 4, 1, 0, 1},
                         TCase{"team-mate", 2, 1, -1, 0, 0}, TCase{"own bullet", 3, 3, 0, -1, 0},
                         TCase{"nobody known", 0, 1, 0, 0, 0}, TCase{"no such slot", 9, 1, 0, 0, 0}}) {
    SCOPED_TRACE(c.What);
    TScore s;
    const TScoreChanges out = s.Kill(c.Killer, c.Victim, 1000);
    ASSERT_EQ(out.Kills.size(), 1u);
    EXPECT_EQ(out.Kills[0].Victim, c.Victim);
    EXPECT_EQ(out.Kills[0].Killer, c.Killer == 9 ? 0 : c.Killer);
    const TRoundLine round = s.Score.Round(2000);
    EXPECT_EQ(round.ScoreT, c.ScoreT);
    EXPECT_EQ(round.ScoreCT, c.ScoreCT);
    EXPECT_EQ(s.Score.Of(c.Victim).Deaths, 1);
    if (c.Killer >= 1 && c.Killer <= 4) {
      EXPECT_EQ(s.Score.Of(c.Killer).Kills, c.KillerKills);
    }
  }
}

// A report is taken only beside a relayed health of 0, once per life.
TEST(MatchScore, TakesADeathOnlyWithItsStateLine) {
  struct TStep {
    enum { State, Died, Tick } What;
    int64_t AtMs;
    int Health;  // State
    int Counted;  // deaths of slot 1 after the step
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
  };
  const std::vector<TCase> cases = {
      {"no state line at 0", {{TStep::Died, 1000, 0, 0}, {TStep::Tick, 3000, 0, 0}}},
      {"state line first", {{TStep::State, 1000, 0, 0}, {TStep::Died, 1900, 0, 1}}},
      {"state line too long before", {{TStep::State, 1000, 0, 0}, {TStep::Died, 2001, 0, 0}}},
      {"report first, line within a second", {{TStep::Died, 1000, 0, 0}, {TStep::State, 1999, 0, 1}}},
      {"report first, line too late", {{TStep::Died, 1000, 0, 0}, {TStep::Tick, 2001, 0, 0}, {TStep::State, 2002, 0, 0}}},
      {"one life, two reports", {{TStep::State, 1000, 0, 0}, {TStep::Died, 1100, 0, 1}, {TStep::Died, 1200, 0, 1}}},
      {"a new life, a new death",
       {{TStep::State, 1000, 0, 0}, {TStep::Died, 1100, 0, 1}, {TStep::State, 1400, 100, 1},
        {TStep::State, 5000, 0, 1}, {TStep::Died, 5100, 0, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScore s;
    for (const TStep& step : c.Steps) {
      TScoreChanges out;
      if (step.What == TStep::State) s.Score.State(1, T, step.Health, step.AtMs, out);
      if (step.What == TStep::Died) s.Score.Died(1, 3, step.AtMs, out);
      if (step.What == TStep::Tick) s.Score.Tick(step.AtMs, out);
      EXPECT_EQ(s.Score.Of(1).Deaths, step.Counted) << "at " << step.AtMs;
    }
  }
}

// A round ends at the score or the time limit, or when the host ends it;
// it shows for OverMs, counts nothing meanwhile, and begins anew from 0 on
// the chosen map.
TEST(MatchScore, RoundsEndAndBeginAgain) {
  TRoundRules rules;
  rules.ScoreLimit = 2;
  rules.TimeLimitS = 60;
  TScore s(rules);
  s.Kill(3, 1, 1000);
  TScoreChanges out;
  s.Score.Tick(1500, out);
  EXPECT_FALSE(out.Over);
  EXPECT_EQ(s.Score.Round(1500).TimeLeftS, 59);
  s.Kill(4, 2, 2000);
  out = {};
  s.Score.Tick(2500, out);
  EXPECT_TRUE(out.Over);
  TRoundLine over = s.Score.Round(2500);
  EXPECT_EQ(over.State, TRoundState::Over);
  EXPECT_EQ(over.ScoreCT, 2);
  EXPECT_EQ(over.TimeLeftS, 5);
  // Nothing counts while the result shows.
  EXPECT_TRUE(s.Kill(1, 3, 3000).Kills.empty());
  s.Score.ChooseMap("canyon.map", true, 3000, out);
  out = {};
  s.Score.Tick(7499, out);
  EXPECT_FALSE(out.Started);
  s.Score.Tick(7500, out);
  EXPECT_TRUE(out.Started);
  EXPECT_EQ(out.Map, "canyon.map");
  const TRoundLine next = s.Score.Round(7500);
  EXPECT_EQ(next.State, TRoundState::Running);
  EXPECT_EQ(next.ScoreCT, 0);
  EXPECT_EQ(next.MapName, "canyon.map");
  EXPECT_EQ(s.Score.Of(4).Kills, 0);
  EXPECT_EQ(s.Score.Of(2).Deaths, 0);
  // The time limit, then the host.
  out = {};
  s.Score.Tick(7500 + 60000, out);
  EXPECT_TRUE(out.Over);
  out = {};
  s.Score.Tick(7500 + 65000, out);
  EXPECT_TRUE(out.Started);
  EXPECT_FALSE(out.Map);  // the same map again
  out = {};
  s.Score.End(80000, out);
  EXPECT_TRUE(out.Over);
  // With nobody in, a chosen map starts a round at once.
  TMatchScore empty({}, "default.map", 0);
  out = {};
  empty.ChooseMap("factory.map", false, 10, out);
  EXPECT_EQ(out.Map, "factory.map");
  EXPECT_EQ(empty.Round(10).MapName, "factory.map");
}

}  // namespace
