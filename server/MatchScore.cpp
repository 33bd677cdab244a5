/*
 * Keeps each held slot's team, kills and deaths, the two team scores and the round state for one
 * match. The roster feeds it joins, relayed state lines, victims' death reports and the clock, and
 * each call appends what changed to a TScoreChanges. A death report counts only when a relayed
 * state line with health 0 falls within DeathProofMs of it, whichever comes first. Tick drops
 * stale reports, ends a running round at its score or time limit, and begins the next once OverMs
 * has passed.
 */
#include "server/MatchScore.h"

#include <algorithm>

#include "world/Teams.h"

namespace {

// Rounds up to whole seconds, so 3800 ms left shows as 4; zero or overdue gives 0.
int64_t CeilSeconds(int64_t ms) { return ms <= 0 ? 0 : (ms + 999) / 1000; }

int Bounded(int value, int limit) { return std::clamp(value, -limit, limit); }

}  // namespace

TMatchScore::TMatchScore(TRoundRules rules, std::string mapName, int64_t nowMs)
    : FRules(rules), FSinceMs(nowMs), FMap(std::move(mapName)) {}

void TMatchScore::Join(int slot) {
  if (!SlotInRange(slot)) return;
  FSlots[slot] = {};
  FSlots[slot].In = true;
}

void TMatchScore::Leave(int slot) {
  if (SlotInRange(slot)) FSlots[slot] = {};
}

void TMatchScore::State(int slot, int team, int health, int64_t nowMs, TScoreChanges& out) {
  if (!SlotInRange(slot) || !FSlots[slot].In) return;
  TSlot& s = FSlots[slot];
  // Read as every client reads a state line's team.
  const int side = TeamOf(team);
  if (s.Score.Team != side) {
    s.Score.Team = side;
    out.Rows.push_back(slot);
  }
  // A living state line starts a new life, so its next death can be counted again.
  if (health > 0) {
    s.Counted = false;
    return;
  }
  // Kept even with no report waiting, so a report arriving within DeathProofMs after it counts at
  // once in Died.
  s.ZeroAtMs = nowMs;
  if (s.PendingKiller && nowMs <= s.PendingUntilMs && !s.Counted) {
    const int killer = *s.PendingKiller;
    s.PendingKiller.reset();
    Count(slot, killer, out);
  }
}

void TMatchScore::Died(int victim, int killer, int64_t nowMs, TScoreChanges& out) {
  if (!SlotInRange(victim) || !FSlots[victim].In || FState != TRoundState::Running) return;
  TSlot& s = FSlots[victim];
  if (s.Counted) return;
  if (s.ZeroAtMs && nowMs - *s.ZeroAtMs <= FRules.DeathProofMs) {
    Count(victim, killer, out);
    return;
  }
  // A later report within the window replaces the killer and restarts the wait.
  s.PendingKiller = killer;
  s.PendingUntilMs = nowMs + FRules.DeathProofMs;
}

void TMatchScore::Count(int victim, int killer, TScoreChanges& out) {
  TSlot& v = FSlots[victim];
  v.Counted = true;
  v.PendingKiller.reset();
  v.Score.Deaths = std::min(v.Score.Deaths + 1, int{MatchCountMax});
  out.Rows.push_back(victim);
  // A killer not held is logged as 0: the death counts, but nobody scores.
  if (!SlotInRange(killer) || !FSlots[killer].In) killer = 0;
  out.Kills.push_back({killer, victim});
  if (killer == 0) return;
  TSlot& k = FSlots[killer];
  const auto victimTeam = v.Score.Team;
  const auto killerTeam = k.Score.Team;
  // With DeathProofMs 1000, a report at 5000 waits; a zero at 5800 counts it, while one at 6100
  // finds it already dropped.
  if (killer == victim || (victimTeam && killerTeam == victimTeam)) {
    // One's own bullet or a team-mate's costs the victim's team a point.
    if (victimTeam) ScoreOf(*victimTeam) = Bounded(ScoreOf(*victimTeam) - 1, MatchScoreMax);
  } else if (killerTeam) {
    k.Score.Kills = std::min(k.Score.Kills + 1, int{MatchCountMax});
    out.Rows.push_back(killer);
    ScoreOf(*killerTeam) = Bounded(ScoreOf(*killerTeam) + 1, MatchScoreMax);
  } else {
    return;  // a killer whose side is not known yet scores nothing
  }
  out.Round = true;
}

void TMatchScore::Tick(int64_t nowMs, TScoreChanges& out) {
  for (TSlot& s : FSlots)
    if (s.PendingKiller && nowMs > s.PendingUntilMs) s.PendingKiller.reset();
  if (FState == TRoundState::Over) {
    if (nowMs - FSinceMs >= FRules.OverMs) Begin(nowMs, out);
    return;
  }
  // Count only flags the new score; a round reaching ScoreLimit ends on the next Tick.
  const bool scoreReached =
      FRules.ScoreLimit > 0 && (FScoreT >= FRules.ScoreLimit || FScoreCT >= FRules.ScoreLimit);
  // With TimeLimitS 300 and a round begun at 10000, it ends at the first Tick at or after 310000.
  const bool timeUp = FRules.TimeLimitS > 0 && nowMs - FSinceMs >= int64_t{FRules.TimeLimitS} * 1000;
  if (scoreReached || timeUp) Finish(nowMs, out);
}

void TMatchScore::End(int64_t nowMs, TScoreChanges& out) {
  if (FState == TRoundState::Running) Finish(nowMs, out);
}

void TMatchScore::ChooseMap(std::string mapName, bool anyoneIn, int64_t nowMs, TScoreChanges& out) {
  FNextMap = std::move(mapName);
  if (!anyoneIn) Begin(nowMs, out);
}

void TMatchScore::Finish(int64_t nowMs, TScoreChanges& out) {
  FState = TRoundState::Over;
  FSinceMs = nowMs;
  out.Round = true;
  out.Over = true;
}

void TMatchScore::Begin(int64_t nowMs, TScoreChanges& out) {
  FState = TRoundState::Running;
  FSinceMs = nowMs;
  FScoreT = 0;
  FScoreCT = 0;
  // Team, Counted and ZeroAtMs carry over, so sides stay known into the new round.
  for (TSlot& s : FSlots) {
    s.Score.Kills = 0;
    s.Score.Deaths = 0;
    s.PendingKiller.reset();
  }
  if (!FNextMap.empty() && FNextMap != FMap) {
    FMap = FNextMap;
    out.Map = FMap;
  }
  FNextMap.clear();
  out.Round = true;
  out.Started = true;
}

TRoundLine TMatchScore::Round(int64_t nowMs) const {
  TRoundLine line;
  line.State = FState;
  line.ScoreT = FScoreT;
  line.ScoreCT = FScoreCT;
  line.ScoreLimit = FRules.ScoreLimit;
  line.TimeLimitS = FRules.TimeLimitS;
  const int64_t elapsed = nowMs - FSinceMs;
  int64_t left = 0;
  // With OverMs 5000 and 1200 ms elapsed, 4 seconds are shown.
  if (FState == TRoundState::Over) left = CeilSeconds(FRules.OverMs - elapsed);
  else if (FRules.TimeLimitS > 0) left = CeilSeconds(int64_t{FRules.TimeLimitS} * 1000 - elapsed);
  line.TimeLeftS = static_cast<int32_t>(std::min<int64_t>(left, MatchSecondsMax));
  line.MapName = FMap;
  return line;
}
