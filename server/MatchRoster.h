#pragma once
// The server's side of the match channel (docs/match-channel.md): who holds
// which relay slot, which channel speaks for it and under what name. Plain
// C++ driven by the relay's and the channels' events; it returns the lines
// to send, the channels to close and what to log.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/MatchLines.h"

using TChannelId = uint64_t;

struct TChannelSend {
  TChannelId To = 0;
  std::string Line;  // with its LF
  bool operator==(const TChannelSend&) const = default;
};

struct TRosterOutput {
  std::vector<TChannelSend> Sends;  // in order, before any close
  // Close once the sends are out. The roster has already forgotten these
  // channels, so their ChannelClosed is a no-op.
  std::vector<TChannelId> Close;
  std::vector<std::string> Log;  // "name <slot> <name>", UTF-8
};

class TMatchRoster {
public:
  // A relay connection from `address` (IPv4, host order) and its remote
  // `port` holds `slot`, or gave it back.
  TRosterOutput RelayHeld(int slot, uint32_t address, uint16_t port);
  TRosterOutput RelayGone(int slot);

  // nowMs: any monotonic clock in milliseconds; only differences matter.
  TRosterOutput ChannelOpened(TChannelId id, uint32_t address, int64_t nowMs);
  // One whole line as the cutter gives it, without its end.
  TRosterOutput ChannelLine(TChannelId id, std::string_view line, int64_t nowMs);
  // The channel closed or failed; no-op for one already forgotten.
  TRosterOutput ChannelClosed(TChannelId id);
  // Closes the channels whose hello wait has run out.
  TRosterOutput Tick(int64_t nowMs);

  // The welcomed channel's name for the slot, or none.
  std::optional<std::string> NameOf(int slot) const;
  std::size_t ChannelCount() const { return FChannels.size(); }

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
  };

  TChannel* Find(TChannelId id);
  TChannel* OnSlot(int slot);
  std::vector<std::string> NamesBesides(int slot) const;
  void Hello(TChannel& channel, const THelloLine& hello, int64_t nowMs, TRosterOutput& out);
  void Rename(TChannel& channel, std::string_view wanted, int64_t nowMs, TRosterOutput& out);
  // The slot's new name to the other welcomed channels (and to the slot's own
  // when it asked for it), and to the log.
  void Announce(int slot, const std::string& name, bool toItself, TRosterOutput& out);
  // Tells the channels that know the slot it left, and forgets the slot's channel.
  void Leave(int slot, bool closeChannel, TRosterOutput& out);
  void Refuse(TChannel& channel, TCloseCode code, std::string reason, TRosterOutput& out);

  std::array<THolder, MaxSlot + 1> FHolders{};  // index 0 unused
  std::vector<TChannel> FChannels;              // welcomed or waiting for a hello
};
