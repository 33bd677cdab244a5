#pragma once
// What the match channel adds to a game frame, as plain data: names over the
// soldiers, the kill feed, chat, the scoreboard, the round's end, the chat
// line being typed. The client's match view fills it; the window paints it
// over the picture. Texts are UTF-8. Nothing here feeds back into the rules.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Limits.h"

struct TFeedEntry {
  std::string Killer;  // empty when nobody is known (a fall, a lost bullet)
  std::string Victim;
  bool OwnKill = false;    // the local player is the killer...
  bool OwnDeath = false;   // ...or the victim: drawn highlighted
  bool TeamKill = false;   // a team-mate's bullet, or the victim's own
  bool operator==(const TFeedEntry&) const = default;
};

struct TChatEntry {
  std::string From;      // the sender's name
  std::string Text;
  bool ToTeam = false;   // sent to the sender's team only
  bool Own = false;      // sent by the local player
  bool operator==(const TChatEntry&) const = default;
};

struct TScoreRow {
  int Slot = 0;                 // 1..MaxSlot
  std::string Name;
  std::optional<int> Team;      // 0 Terrorists, 1 CounterTerrorists, none while unknown
  int Kills = 0;
  int Deaths = 0;
  std::optional<int> RttMs;     // none for a player without a channel
  bool Own = false;
  bool operator==(const TScoreRow&) const = default;
};

struct TRoundBanner {
  int ScoreT = 0;               // the final scores
  int ScoreCT = 0;
  int SecondsLeft = 0;          // to the next round
  bool operator==(const TRoundBanner&) const = default;
};

struct TMatchScene {
  // The name drawn over each slot's soldier; empty draws none. Index 0 unused.
  std::array<std::string, MaxSlot + 1> Names{};
  int OwnSlot = 0;                       // marked among its team-mates
  std::vector<TFeedEntry> Feed;          // oldest first, at most 4, each for 5 s
  std::vector<TChatEntry> Chat;          // oldest first, each for 8 s
  bool ShowScoreboard = false;           // Tab held
  std::vector<TScoreRow> Rows;           // by slot
  int ScoreT = 0;                        // the teams' scores this round
  int ScoreCT = 0;
  int ScoreLimit = 0;                    // 0 = none
  std::optional<int> SecondsLeft;        // to the time limit, while there is one
  std::optional<TRoundBanner> Banner;    // while a round is over
  std::optional<std::string> Typing;     // the chat line being typed, while typing
  bool TypingToTeam = false;
  std::string Notice;                    // a short status line ("no names on this server"), or empty
  bool operator==(const TMatchScene&) const = default;
};
