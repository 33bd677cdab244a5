#pragma once
// The match channel's lines (docs/match-channel.md), built and read. A line
// is a kind word, its fields each after one space, and for some kinds a free
// text last, so it may hold spaces. Every field has one spelling, so a line
// read and built again is the same bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/MatchLimits.h"

enum class TChatTo { All, Team };  // "all", "team"
enum class TRoundState { Running, Over };  // "running", "over"
enum class TDeniedWhat { Name, Chat };  // "name", "chat"
// Why the server closes a channel: "refused", "version", "kicked", "flood",
// "overlong", "shutdown".
enum class TCloseCode { Refused, Version, Kicked, Flood, Overlong, Shutdown };

// Client to server.

// "hello" version slot relay-port name: the first line, proving the slot.
struct THelloLine {
  int32_t Version = MatchVersion;  // 1..MatchVersionMax
  int32_t Slot = 0;                // 1..MaxSlot, as the relay's handshake gave it
  int32_t RelayPort = 0;           // 1..65535, the local port of the relay connection
  std::string Name;                // a valid name (MatchText.h)
  bool operator==(const THelloLine&) const = default;
};

// "name" name: the player asks for another name.
struct TSetNameLine {
  std::string Name;
  bool operator==(const TSetNameLine&) const = default;
};

// "died" killer: the sender's own player died.
struct TDiedLine {
  int32_t Killer = 0;  // 0..MaxSlot: the owner of the bullet that hit last, 0 for nobody known
  bool operator==(const TDiedLine&) const = default;
};

// "chat" all|team text.
struct TSayLine {
  TChatTo To = TChatTo::All;
  std::string Text;  // a valid chat text
  bool operator==(const TSayLine&) const = default;
};

// Both ways: "ping" token asks for "pong" with the same token.
struct TPingLine {
  uint32_t Token = 0;  // 0..MatchTokenMax, the sender's choice
  bool operator==(const TPingLine&) const = default;
};
struct TPongLine {
  uint32_t Token = 0;
  bool operator==(const TPongLine&) const = default;
};

// Server to client.

// "welcome" version slot name: the hello is taken, under this name.
struct TWelcomeLine {
  int32_t Version = MatchVersion;  // the version both ends now speak
  int32_t Slot = 0;                // 1..MaxSlot
  std::string Name;                // the name the server settled on
  bool operator==(const TWelcomeLine&) const = default;
};

// "close" code reason: the last line before the server closes the channel.
struct TCloseLine {
  TCloseCode Code = TCloseCode::Refused;
  std::string Reason;  // for a person, by the chat rule
  bool operator==(const TCloseLine&) const = default;
};

// "denied" name|chat reason: a request not carried out; the channel stays.
struct TDeniedLine {
  TDeniedWhat What = TDeniedWhat::Name;
  std::string Reason;  // for a person, by the chat rule
  bool operator==(const TDeniedLine&) const = default;
};

// "name" slot name: the player on the slot is now called this.
struct TNamedLine {
  int32_t Slot = 0;
  std::string Name;
  bool operator==(const TNamedLine&) const = default;
};

// "player" slot team kills deaths rtt name: one scoreboard row; team and rtt
// are "-" while not known.
struct TPlayerLine {
  int32_t Slot = 0;
  std::optional<int32_t> Team;   // 0 Terrorists, 1 CounterTerrorists
  int32_t Kills = 0;             // 0..MatchCountMax, this round
  int32_t Deaths = 0;            // 0..MatchCountMax, this round
  std::optional<int32_t> RttMs;  // the channel's round trip, 0..MatchRttMaxMs
  std::string Name;
  bool operator==(const TPlayerLine&) const = default;
};

// "left" slot: the player gave the slot back.
struct TLeftLine {
  int32_t Slot = 0;
  bool operator==(const TLeftLine&) const = default;
};

// "kill" killer victim: the victim died by the killer's bullet.
struct TKillLine {
  int32_t Killer = 0;  // 0..MaxSlot, 0 for nobody known; the victim itself for its own bullet
  int32_t Victim = 0;  // 1..MaxSlot
  bool operator==(const TKillLine&) const = default;
};

// "chat" all|team from text.
struct TChatLine {
  TChatTo To = TChatTo::All;
  int32_t From = 0;  // the sender's slot
  std::string Text;
  bool operator==(const TChatLine&) const = default;
};

// "round" running|over score-t score-ct score-limit time-limit time-left map.
struct TRoundLine {
  TRoundState State = TRoundState::Running;
  // The teams' scores this round, -MatchScoreMax..MatchScoreMax: a team-kill
  // or a player's own bullet costs its team a point, so a score can fall below 0.
  int32_t ScoreT = 0;
  int32_t ScoreCT = 0;
  int32_t ScoreLimit = 0;    // 0..MatchScoreMax, 0 = none
  int32_t TimeLimitS = 0;    // seconds, 0..MatchSecondsMax, 0 = none
  int32_t TimeLeftS = 0;     // seconds: running, to the time limit; over, to the next round
  std::string MapName;       // the round's map, by MapNameRefusal's rule
  bool operator==(const TRoundLine&) const = default;
};

using TMatchClientLine = std::variant<THelloLine, TSetNameLine, TDiedLine, TSayLine, TPingLine, TPongLine>;
using TMatchServerLine = std::variant<TWelcomeLine, TCloseLine, TDeniedLine, TNamedLine, TPlayerLine, TLeftLine,
                                      TKillLine, TChatLine, TRoundLine, TPingLine, TPongLine>;

// The line with its LF, or "" when a number is out of its range or a text
// breaks its rule: such a line is never sent, so no text can end a line
// early or smuggle in another.
std::string BuildMatchLine(const THelloLine& line);
std::string BuildMatchLine(const TSetNameLine& line);
std::string BuildMatchLine(const TDiedLine& line);
std::string BuildMatchLine(const TSayLine& line);
std::string BuildMatchLine(const TPingLine& line);
std::string BuildMatchLine(const TPongLine& line);
std::string BuildMatchLine(const TWelcomeLine& line);
std::string BuildMatchLine(const TCloseLine& line);
std::string BuildMatchLine(const TDeniedLine& line);
std::string BuildMatchLine(const TNamedLine& line);
std::string BuildMatchLine(const TPlayerLine& line);
std::string BuildMatchLine(const TLeftLine& line);
std::string BuildMatchLine(const TKillLine& line);
std::string BuildMatchLine(const TChatLine& line);
std::string BuildMatchLine(const TRoundLine& line);
std::string BuildMatchLine(const TMatchClientLine& line);
std::string BuildMatchLine(const TMatchServerLine& line);

// A line as the cutter gives it (no LF). None for a kind this end does not
// know, and for a known kind with a field missing, extra, out of range or
// spelled otherwise than the builder spells it: the receiver ignores it.
std::optional<TMatchClientLine> ParseMatchClientLine(std::string_view line);
std::optional<TMatchServerLine> ParseMatchServerLine(std::string_view line);
