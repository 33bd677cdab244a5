/*
 * Cuts the server's bytes into lines and acts on each that parses: pings get pongs, round lines
 * may start a round or switch the map, close lines are kept. Round state and the refused map carry
 * across reads, so a repeated round line neither restarts the round nor retries a failed map.
 */
#include "bots/fleet/BotChannel.h"

#include <variant>

#include "platform/Cp1251.h"

TChannelFeed TBotChannel::Feed(std::string_view bytes, TBotClient& client) {
  TChannelFeed feed;
  for (const std::string& text : FCutter.Feed(bytes)) {
    const auto line = ParseMatchServerLine(text);
    if (!line) continue;
    if (const auto* ping = std::get_if<TPingLine>(&*line)) {
      feed.Replies.push_back(BuildMatchLine(TPongLine{ping->Token}));
    } else if (const auto* round = std::get_if<TRoundLine>(&*line)) {
      OnRound(*round, client, feed);
    } else if (const auto* close = std::get_if<TCloseLine>(&*line)) {
      FClose = *close;
    }
  }
  return feed;
}

void TBotChannel::OnRound(const TRoundLine& round, TBotClient& client, TChannelFeed& feed) {
  // A first round line, with no state yet, never restarts.
  bool restart = FRound == TRoundState::Over && round.State == TRoundState::Running;
  FRound = round.State;
  const TWorld& world = client.World();
  if (round.MapName != Cp1251ToUtf8(world.FMapName) && round.MapName != FRefusedMap) {
    // The world holds its map's name in code page 1251, as the relay's
    // handshake carries it.
    const std::string name = Utf8ToCp1251(round.MapName);
    // A name that does not come back unchanged from code page 1251 is refused untried.
    std::string refusal = Cp1251ToUtf8(name) == round.MapName ? client.SwitchMap(name)
                                                              : "a name code page 1251 cannot spell";
    if (refusal.empty()) {
      FRefusedMap.clear();
      feed.MapSwitched = true;
      // Where it stood on the old map means nothing on the new one.
      restart = true;
    } else {
      FRefusedMap = round.MapName;
      feed.MapRefused = TMapRefused{round.MapName, std::move(refusal)};
    }
  }
  if (restart) client.StartRound();
}

// Only the first death of its own slot this tick is reported.
std::optional<std::string> TBotChannel::AfterTick(const TBotClient& client) const {
  for (const TGameEvent& event : client.World().FEvents)
    if (event.Kind == TEventKind::Death && event.Slot == client.Slot())
      return BuildMatchLine(TDiedLine{event.Shooter});
  return std::nullopt;
}
