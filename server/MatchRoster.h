#pragma once
// The server's side of the match channel (docs/match-channel.md): who holds
// which relay slot, which channel speaks for it and under what name, kills,
// deaths and the teams' scores, chat, round trips and rounds. Plain C++
// driven by the relay's and the channels' events and a clock; it returns the
// lines to send, the channels and slots to close and what to log.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/MatchLines.h"
#include "server/MatchScore.h"
#include "server/TokenBucket.h"

using TChannelId = uint64_t;

struct TChannelSend {
  TChannelId To = 0;
  std::string Line;  // with its LF
  // A ping or a pong, which the other end times, or the welcome it waits
  // for: not to wait for the shell's next batch.
  bool Now = false;
  bool operator==(const TChannelSend&) const = default;
};

struct TRosterOutput {
  std::vector<TChannelSend> Sends;  // in order, before any close
  // Close once the sends are out. The roster has already forgotten these
  // channels, so their ChannelClosed is a no-op.
  std::vector<TChannelId> Close;
  // Slots whose relay connection the shell closes (a kick); their RelayGone
  // is then a no-op.
  std::vector<int> CloseSlots;
  // A round begins on this map (UTF-8 bare file name): the relay announces it
  // to newcomers from now on.
  std::optional<std::string> RoundMap;
  // "name <slot> <name>", "kill <killer> <victim>", "chat <slot> <text>",
  // "round over <t>:<ct>", "kick <slot>"; UTF-8.
  std::vector<std::string> Log;
  bool RowsChanged = false;  // a scoreboard row, a team score or the round changed
};


// One scoreboard row, as the server window shows it.
struct TRosterRow {
  int Slot = 0;
  std::string Name;          // "Player N" without a channel
  std::optional<int> Team;   // from the slot's relayed state lines
  int Kills = 0;             // enemies killed this round
  int Deaths = 0;            // this round
  std::optional<int> RttMs;  // the channel's last round trip
  bool HasChannel = false;
};

class TMatchRoster {
public:
  explicit TMatchRoster(TRoundRules rules = {}, std::string mapName = "default.map", int64_t nowMs = 0);

  // A relay connection from `address` (IPv4, host order) and its remote
  // `port` holds `slot`, or gave it back.
  TRosterOutput RelayHeld(int slot, uint32_t address, uint16_t port);
  TRosterOutput RelayGone(int slot);
  // A state line the relay passed on for the slot: its team and health as sent.
  TRosterOutput RelayState(int slot, int team, int health, int64_t nowMs);

  // nowMs: any monotonic clock in milliseconds; only differences matter.
  TRosterOutput ChannelOpened(TChannelId id, uint32_t address, int64_t nowMs);
  // One whole line as the cutter gives it, without its end.
  TRosterOutput ChannelLine(TChannelId id, std::string_view line, int64_t nowMs);
  // The channel closed or failed; no-op for one already forgotten.
  TRosterOutput ChannelClosed(TChannelId id);
  // Closes the channels whose hello wait has run out, pings, holds back and
  // takes late death reports, ends a round at its time limit and starts the
  // next when its result has shown. Call it a few times a second.
  TRosterOutput Tick(int64_t nowMs);

  // The host's acts. Kick closes the slot's channel (with "close kicked") and
  // asks the shell to close its relay connection.
  TRosterOutput Kick(int slot);
  TRosterOutput EndRound(int64_t nowMs);  // the round is over now, with the scores as they stand
  // The map of the next round; the current one when no slot is held.
  TRosterOutput ChooseMap(std::string mapName, int64_t nowMs);

  std::vector<TRosterRow> Rows() const;  // held slots, by slot
  TRoundLine Round(int64_t nowMs) const;

  // The welcomed channel's name for the slot, or none.
  std::optional<std::string> NameOf(int slot) const;
  std::size_t ChannelCount() const { return FChannels.size(); }
  // No channel and no round ending: Tick has nothing to do until a channel
  // opens or the host acts (a time limit is then caught up on at once).
  bool Resting() const { return FChannels.empty() && !FScore.Over(); }

private:
  struct THolder {
    bool Held = false;
    uint32_t Address = 0;
    uint16_t Port = 0;
  };
  struct TChannel {
    TChannelId Id = 0;
    uint32_t Address = 0;
    int64_t OpenedMs = 0;
    int Slot = 0;  // 0 until welcomed
    std::string Name;
    int64_t LastNameMs = 0;
    std::bitset<MaxSlot + 1> Known;  // slots this channel has been told of, so it is told when they leave
    TTokenBucket Lines{MatchLinesBurst, 0};  // every line; empty closes the channel
    TTokenBucket Chat{ChatBurst, 0};
    TTokenBucket Deaths{DeathsPerSecond, 0};
    uint32_t PingToken = 0;            // the last ping's...
    std::optional<int64_t> PingSentMs; // ...while unanswered
    int64_t NextPingMs = 0;
    std::optional<int> RttMs;  // as shown: the first measure, then one off by RttStepMs or more
  };

  TChannel* Find(TChannelId id);
  TChannel* OnSlot(int slot);
  const TChannel* OnSlot(int slot) const;
  std::vector<std::string> NamesBesides(int slot) const;
  void Welcomed(TChannel& channel, std::string_view line, int64_t nowMs, TRosterOutput& out);
  void Hello(TChannel& channel, const THelloLine& hello, int64_t nowMs, TRosterOutput& out);
  void Rename(TChannel& channel, std::string_view wanted, int64_t nowMs, TRosterOutput& out);
  void Say(TChannel& channel, const TSayLine& say, int64_t nowMs, TRosterOutput& out);
  void Pong(TChannel& channel, uint32_t token, int64_t nowMs, TRosterOutput& out);
  // The slot's new name to the other welcomed channels (and to the slot's own
  // when it asked for it), and to the log.
  void Announce(int slot, const std::string& name, bool toItself, TRosterOutput& out);
  // Tells the channels that know the slot it left, and forgets the slot's channel.
  void Leave(int slot, bool closeChannel, TRosterOutput& out);
  void Refuse(TChannel& channel, TCloseCode code, std::string reason, TRosterOutput& out);
  TPlayerLine Row(int slot) const;
  void SendRow(int slot, TRosterOutput& out);  // to every welcomed channel
  void SendRound(int64_t nowMs, TRosterOutput& out);
  // Tells the players and the log what the score's call changed.
  void Publish(const TScoreChanges& changes, int64_t nowMs, TRosterOutput& out);
  bool AnyoneIn() const;

  std::array<THolder, MaxSlot + 1> FHolders{};  // index 0 unused
  std::vector<TChannel> FChannels;              // welcomed or waiting for a hello
  TMatchScore FScore;
};
