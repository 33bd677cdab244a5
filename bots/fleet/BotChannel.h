#pragma once
// One bot's end of the match channel (docs/match-channel.md) without the
// socket: the server's bytes cut into lines and acted on, and the report of
// a death after a tick. A bot takes from the channel only what its play
// needs: it answers pings, reports its deaths, starts each round and plays
// the round's map. Names, scores and chat are for people.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bots/core/BotClient.h"
#include "protocol/MatchCutter.h"
#include "protocol/MatchLines.h"

// A round's map the bot could not play; it stays on its own.
struct TMapRefused {
  std::string Name;    // UTF-8, as the round line names it
  std::string Reason;  // why, for a person (TBotClient::SwitchMap)
};

// What one read of the channel came to.
struct TChannelFeed {
  std::vector<std::string> Replies;  // lines to send back, in order, each with its LF
  bool MapSwitched = false;          // the client plays another map now
  std::optional<TMapRefused> MapRefused;
};

class TBotChannel {
public:
  // The bytes one read delivered, acted on in `client`, which plays.
  TChannelFeed Feed(std::string_view bytes, TBotClient& client);
  // After the client's tick: "died <killer>" when its own player died in it.
  std::optional<std::string> AfterTick(const TBotClient& client) const;

  // A line ran over its bound: the server does not speak this channel, and
  // the channel is to be closed. Nothing more is read from it.
  bool Overlong() const { return FCutter.Overlong(); }
  // The server's last word before it closes the channel, when it said one.
  const std::optional<TCloseLine>& Close() const { return FClose; }

private:
  void OnRound(const TRoundLine& round, TBotClient& client, TChannelFeed& feed);

  TMatchCutter FCutter;
  std::optional<TRoundState> FRound;  // as the last round line had it
  // The last round map that would not load: tried again only after another
  // has been named, since round lines repeat.
  std::string FRefusedMap;
  std::optional<TCloseLine> FClose;
};
