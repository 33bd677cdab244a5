#pragma once
// Kills, deaths, the teams' scores and the rounds of a match. Plain C++: the
// roster tells it of slots, relayed state lines, death reports and the clock;
// it says what changed, and the roster tells the players.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/MatchLines.h"

struct TRoundRules {
  int ScoreLimit = 20;          // a team's score that ends a round, 0..MatchScoreMax, 0 = none
  int TimeLimitS = 0;           // a round's length in seconds, 0..MatchSecondsMax, 0 = none
  int64_t OverMs = 5000;        // how long a round's result shows before the next
  int64_t DeathProofMs = 1000;  // a death report needs the victim's relayed health 0 this close
};

// What one call changed.
struct TScoreChanges {
  std::vector<TKillLine> Kills;      // deaths counted, in order
  std::vector<int> Rows;             // slots whose team, kills or deaths changed (may repeat)
  bool Round = false;                // the round line changed (scores, state, map)
  bool Over = false;                 // a round has just ended
  bool Started = false;              // a new round has just begun: every row is back to 0
  std::optional<std::string> Map;    // ...on this map, when it differs from the last round's
};

struct TSlotScore {
  std::optional<int> Team;  // 0 Terrorists, 1 CounterTerrorists, from its state lines
  int Kills = 0;            // enemies killed this round
  int Deaths = 0;           // this round
};

class TMatchScore {
public:
  TMatchScore(TRoundRules rules, std::string mapName, int64_t nowMs);

  // A player took the slot, or left it: its record starts again.
  void Join(int slot);
  void Leave(int slot);
  // A state line the relay passed on for the slot.
  void State(int slot, int team, int health, int64_t nowMs, TScoreChanges& out);
  // The victim's own report of its death. Counted once per life, only while
  // a round runs and only when the victim's relayed health is 0 within
  // DeathProofMs either side; a report waits for that state line so long.
  void Died(int victim, int killer, int64_t nowMs, TScoreChanges& out);
  void Tick(int64_t nowMs, TScoreChanges& out);
  void End(int64_t nowMs, TScoreChanges& out);  // the host ends the round
  // The next round's map; at once (a new round) when `anyoneIn` is false.
  void ChooseMap(std::string mapName, bool anyoneIn, int64_t nowMs, TScoreChanges& out);

  const TSlotScore& Of(int slot) const { return FSlots[SlotInRange(slot) ? slot : 0].Score; }
  TRoundLine Round(int64_t nowMs) const;
  const std::string& Map() const { return FMap; }
  bool Over() const { return FState == TRoundState::Over; }  // showing a result until the next round

private:
  struct TSlot {
    bool In = false;  // someone holds the slot
    TSlotScore Score;
    std::optional<int64_t> ZeroAtMs;   // the last relayed state line with health 0
    bool Counted = false;              // this life's death is counted; cleared by health above 0
    std::optional<int> PendingKiller;  // a report waiting for its state line...
    int64_t PendingUntilMs = 0;        // ...until then
  };

  void Count(int victim, int killer, TScoreChanges& out);
  void Finish(int64_t nowMs, TScoreChanges& out);
  void Begin(int64_t nowMs, TScoreChanges& out);
  int& ScoreOf(int team) { return team == 1 ? FScoreCT : FScoreT; }

  TRoundRules FRules;
  std::array<TSlot, MaxSlot + 1> FSlots{};  // index 0: a blank record
  TRoundState FState = TRoundState::Running;
  int64_t FSinceMs = 0;  // when the round began, or ended while over
  int FScoreT = 0;
  int FScoreCT = 0;
  std::string FMap;
  std::string FNextMap;  // empty: the same again
};
