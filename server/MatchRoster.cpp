/*
 * Keeps the match channel's view of who holds each relay slot and which channel speaks for it.
 * Each event becomes a TRosterOutput of lines to send, channels to close, slots to close and log
 * lines, and the caller does the sending. Relay events fill the holder table. A new channel has
 * slot 0 until a hello that matches a held slot binds it. Tick sends pings and expires channels
 * that never said hello. Publish turns FScore's changes into lines. Each channel's Known bits
 * record which slots it was shown, so a left line goes only to those.
 */
#include "server/MatchRoster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <variant>

#include "protocol/MatchLimits.h"
#include "protocol/MatchReasons.h"
#include "protocol/MatchText.h"
#include "server/MatchHello.h"

namespace {

// A line built once for several channels; "" (a line the rules refuse) goes nowhere.
void Send(TRosterOutput& out, TChannelId to, const std::string& built) {
  if (!built.empty()) out.Sends.push_back({to, built});
}

// Only ping, pong and welcome lines set the now flag. The string overload above leaves that field
// out.
void Send(TRosterOutput& out, TChannelId to, const TMatchServerLine& line) {
  const std::string built = BuildMatchLine(line);
  if (built.empty()) return;
  const bool now = std::holds_alternative<TPingLine>(line) || std::holds_alternative<TPongLine>(line) ||
                   std::holds_alternative<TWelcomeLine>(line);
  out.Sends.push_back({to, built, now});
}

}  // namespace

TMatchRoster::TMatchRoster(TRoundRules rules, std::string mapName, int64_t nowMs)
    : FScore(rules, std::move(mapName), nowMs) {}

// The returned pointer points into FChannels and dangles once a channel is pushed or erased.
TMatchRoster::TChannel* TMatchRoster::Find(TChannelId id) {
  auto it = std::find_if(FChannels.begin(), FChannels.end(), [id](const TChannel& c) { return c.Id == id; });
  return it == FChannels.end() ? nullptr : &*it;
}

// At most one channel is welcomed on a slot, because Hello refuses a second one.
TMatchRoster::TChannel* TMatchRoster::OnSlot(int slot) {
  auto it = std::find_if(FChannels.begin(), FChannels.end(), [slot](const TChannel& c) { return c.Slot == slot; });
  return it == FChannels.end() ? nullptr : &*it;
}

const TMatchRoster::TChannel* TMatchRoster::OnSlot(int slot) const {
  auto it = std::find_if(FChannels.begin(), FChannels.end(), [slot](const TChannel& c) { return c.Slot == slot; });
  return it == FChannels.end() ? nullptr : &*it;
}

bool TMatchRoster::AnyoneIn() const {
  return std::any_of(FHolders.begin(), FHolders.end(), [](const THolder& h) { return h.Held; });
}

std::optional<std::string> TMatchRoster::NameOf(int slot) const {
  for (const TChannel& c : FChannels)
    if (SlotInRange(slot) && c.Slot == slot) return c.Name;
  return std::nullopt;
}

// Channels not yet welcomed (slot 0) are skipped, so they never block a name.
std::vector<std::string> TMatchRoster::NamesBesides(int slot) const {
  std::vector<std::string> names;
  for (const TChannel& c : FChannels)
    if (c.Slot != 0 && c.Slot != slot) names.push_back(c.Name);
  return names;
}

// A repeat from the same address and port does nothing, so the relay may report a holder again
// without rows being resent. A different connection on the slot first evicts the old holder's
// channel and closes it.
TRosterOutput TMatchRoster::RelayHeld(int slot, uint32_t address, uint16_t port) {
  TRosterOutput out;
  if (!SlotInRange(slot)) return out;
  THolder& holder = FHolders[slot];
  if (holder.Held && holder.Address == address && holder.Port == port) return out;
  // Another connection on the slot: the old one's channel no longer speaks for it.
  if (holder.Held) Leave(slot, true, out);
  holder = {true, address, port};
  FScore.Join(slot);
  // Everyone sees the newcomer at once, as "Player N" until its hello.
  SendRow(slot, out);
  out.RowsChanged = true;
  return out;
}

// The holder is cleared and its channel closed: a channel speaks for a slot only while that slot's
// relay connection holds it.
TRosterOutput TMatchRoster::RelayGone(int slot) {
  TRosterOutput out;
  if (!SlotInRange(slot) || !FHolders[slot].Held) return out;
  FHolders[slot] = {};
  Leave(slot, true, out);
  FScore.Leave(slot);
  out.RowsChanged = true;
  return out;
}

// State for a slot that nobody holds is ignored, so lines arriving after RelayGone change no
// score.
TRosterOutput TMatchRoster::RelayState(int slot, int team, int health, int64_t nowMs) {
  TRosterOutput out;
  if (!SlotInRange(slot) || !FHolders[slot].Held) return out;
  TScoreChanges changes;
  FScore.State(slot, team, health, nowMs, changes);
  Publish(changes, nowMs, out);
  return out;
}

// A duplicate id is ignored and the first channel's buckets and open time are kept.
TRosterOutput TMatchRoster::ChannelOpened(TChannelId id, uint32_t address, int64_t nowMs) {
  TRosterOutput out;
  if (Find(id)) return out;
  TChannel channel;
  channel.Id = id;
  channel.Address = address;
  channel.OpenedMs = nowMs;
  channel.Lines = TTokenBucket(MatchLinesBurst, nowMs);
  channel.Chat = TTokenBucket(ChatBurst, nowMs);
  // Deaths uses DeathsPerSecond as its burst too, matching the refill in Welcomed.
  channel.Deaths = TTokenBucket(DeathsPerSecond, nowMs);
  FChannels.push_back(std::move(channel));
  return out;
}

// Every line, a hello included, spends a token first. Running dry closes the channel with Flood,
// even before any hello.
TRosterOutput TMatchRoster::ChannelLine(TChannelId id, std::string_view line, int64_t nowMs) {
  TRosterOutput out;
  TChannel* channel = Find(id);
  if (!channel) return out;
  channel->Lines.Refill(nowMs, MatchLinesPerSecond, MatchLinesBurst);
  if (!channel->Lines.TryTake()) {
    Refuse(*channel, TCloseCode::Flood, FloodReason(), out);
    return out;
  }
  if (channel->Slot == 0) {
    // Nothing counts before the hello: the channel speaks for no slot yet.
    if (auto hello = ReadHelloAnyName(line)) Hello(*channel, *hello, nowMs, out);
    return out;
  }
  Welcomed(*channel, line, nowMs, out);
  return out;
}

void TMatchRoster::Welcomed(TChannel& channel, std::string_view line, int64_t nowMs, TRosterOutput& out) {
  // Name lines are checked first: ReadAskedName accepts names that the strict parser would refuse,
  // and Rename must answer those with a denial.
  if (auto asked = ReadAskedName(line)) return Rename(channel, *asked, nowMs, out);
  const auto parsed = ParseMatchClientLine(line);
  if (!parsed) return;
  if (const auto* died = std::get_if<TDiedLine>(&*parsed)) {
    channel.Deaths.Refill(nowMs, DeathsPerSecond, DeathsPerSecond);
    // Deaths beyond the bucket are dropped without a reply, so one client cannot swamp everyone
    // with kill lines.
    if (!channel.Deaths.TryTake()) return;
    TScoreChanges changes;
    FScore.Died(channel.Slot, died->Killer, nowMs, changes);
    Publish(changes, nowMs, out);
  } else if (const auto* say = std::get_if<TSayLine>(&*parsed)) {
    Say(channel, *say, nowMs, out);
  } else if (const auto* ping = std::get_if<TPingLine>(&*parsed)) {
    Send(out, channel.Id, TPongLine{ping->Token});
  } else if (const auto* pong = std::get_if<TPongLine>(&*parsed)) {
    Pong(channel, pong->Token, nowMs, out);
  }
  // A second hello is ignored.
}

void TMatchRoster::Say(TChannel& channel, const TSayLine& say, int64_t nowMs, TRosterOutput& out) {
  channel.Chat.Refill(nowMs, ChatPerSecond, ChatBurst);
  // Going over the chat rate gets a denial, not a close: the channel stays open.
  if (!channel.Chat.TryTake()) {
    Send(out, channel.Id, TDeniedLine{TDeniedWhat::Chat, ReasonChatRate});
    return;
  }
  const auto team = FScore.Of(channel.Slot).Team;
  // Built once and reused for every recipient through the string overload.
  const std::string chat = BuildMatchLine(TChatLine{say.To, channel.Slot, say.Text});
  for (const TChannel& c : FChannels) {
    if (c.Slot == 0) continue;
    // Team talk reaches the sender's side only; a sender of no known side hears only itself.
    if (say.To == TChatTo::Team && c.Slot != channel.Slot && (!team || FScore.Of(c.Slot).Team != team)) continue;
    Send(out, c.Id, chat);
  }
  out.Log.push_back("chat " + std::to_string(channel.Slot) + " " + say.Text);
}

void TMatchRoster::Pong(TChannel& channel, uint32_t token, int64_t nowMs, TRosterOutput& out) {
  // Only the answer to the latest ping counts. A stale token, or a pong when no ping is
  // outstanding, is ignored.
  if (!channel.PingSentMs || token != channel.PingToken) return;
  const int rtt = static_cast<int>(std::min<int64_t>(nowMs - *channel.PingSentMs, MatchRttMaxMs));
  channel.PingSentMs.reset();
  // A change smaller than RttStepMs keeps the old value and sends no row. For example, if
  // RttStepMs were 20, 48 after 40 would be dropped and 61 would be published.
  if (channel.RttMs && std::abs(*channel.RttMs - rtt) < RttStepMs) return;
  channel.RttMs = rtt;
  SendRow(channel.Slot, out);
  out.RowsChanged = true;
}

// A welcomed channel leaves without going into Close, since it is already closed. The others still
// get the slot's left line. The relay holder stays, so the row falls back to the default name.
TRosterOutput TMatchRoster::ChannelClosed(TChannelId id) {
  TRosterOutput out;
  TChannel* channel = Find(id);
  if (!channel) return out;
  if (channel->Slot != 0) {
    Leave(channel->Slot, false, out);
  } else {
    std::erase_if(FChannels, [id](const TChannel& c) { return c.Id == id; });
  }
  return out;
}

TRosterOutput TMatchRoster::Tick(int64_t nowMs) {
  TRosterOutput out;
  // The late ids are collected first, because Refuse erases from FChannels and would break a loop
  // running over it.
  std::vector<TChannelId> late;
  for (const TChannel& c : FChannels)
    if (c.Slot == 0 && nowMs - c.OpenedMs >= HelloWithinMs) late.push_back(c.Id);
  for (TChannelId id : late) Refuse(*Find(id), TCloseCode::Refused, ReasonNoHello, out);
  for (TChannel& c : FChannels) {
    if (c.Slot == 0 || nowMs < c.NextPingMs) continue;
    // An unanswered ping is simply replaced: the next pong tells the time.
    c.PingToken = c.PingToken == MatchTokenMax ? 0 : c.PingToken + 1;
    c.PingSentMs = nowMs;
    c.NextPingMs = nowMs + PingEveryMs;
    Send(out, c.Id, TPingLine{c.PingToken});
  }
  TScoreChanges changes;
  FScore.Tick(nowMs, changes);
  Publish(changes, nowMs, out);
  return out;
}

// The slot's own channel is told why before it is closed. The slot goes into CloseSlots as well.
TRosterOutput TMatchRoster::Kick(int slot) {
  TRosterOutput out;
  if (!SlotInRange(slot) || !FHolders[slot].Held) return out;
  if (TChannel* own = OnSlot(slot)) Send(out, own->Id, TCloseLine{TCloseCode::Kicked, ReasonKicked});
  FHolders[slot] = {};
  Leave(slot, true, out);
  FScore.Leave(slot);
  out.CloseSlots.push_back(slot);
  out.Log.push_back("kick " + std::to_string(slot));
  out.RowsChanged = true;
  return out;
}

TRosterOutput TMatchRoster::EndRound(int64_t nowMs) {
  TRosterOutput out;
  TScoreChanges changes;
  FScore.End(nowMs, changes);
  Publish(changes, nowMs, out);
  return out;
}

TRosterOutput TMatchRoster::ChooseMap(std::string mapName, int64_t nowMs) {
  TRosterOutput out;
  // A map name the rules refuse changes nothing, and the output stays empty.
  if (MapNameRefusal(mapName)) return out;
  TScoreChanges changes;
  FScore.ChooseMap(std::move(mapName), AnyoneIn(), nowMs, changes);
  Publish(changes, nowMs, out);
  return out;
}

// A slot that is held but has no welcomed channel still appears, under DefaultName and with no
// round trip. The last field says whether a channel speaks for it.
std::vector<TRosterRow> TMatchRoster::Rows() const {
  std::vector<TRosterRow> rows;
  for (int s = 1; s <= MaxSlot; ++s) {
    if (!FHolders[s].Held) continue;
    const TChannel* on = OnSlot(s);
    const TSlotScore& score = FScore.Of(s);
    rows.push_back({s, on ? on->Name : DefaultName(s), score.Team, score.Kills, score.Deaths,
                    on ? on->RttMs : std::nullopt, on != nullptr});
  }
  return rows;
}

TRoundLine TMatchRoster::Round(int64_t nowMs) const { return FScore.Round(nowMs); }

TPlayerLine TMatchRoster::Row(int slot) const {
  const TChannel* on = OnSlot(slot);
  const TSlotScore& score = FScore.Of(slot);
  TPlayerLine row;
  row.Slot = slot;
  row.Team = score.Team;
  row.Kills = score.Kills;
  row.Deaths = score.Deaths;
  row.RttMs = on ? on->RttMs : std::nullopt;
  row.Name = on ? on->Name : DefaultName(slot);
  return row;
}

// Every welcomed channel is marked as knowing the slot, so a later Leave tells each of them that
// it left.
void TMatchRoster::SendRow(int slot, TRosterOutput& out) {
  const std::string row = BuildMatchLine(Row(slot));
  for (TChannel& c : FChannels) {
    if (c.Slot == 0) continue;
    Send(out, c.Id, row);
    c.Known.set(slot);
  }
}

void TMatchRoster::SendRound(int64_t nowMs, TRosterOutput& out) {
  const std::string round = BuildMatchLine(FScore.Round(nowMs));
  for (const TChannel& c : FChannels)
    if (c.Slot != 0) Send(out, c.Id, round);
}

void TMatchRoster::Publish(const TScoreChanges& changes, int64_t nowMs, TRosterOutput& out) {
  for (const TKillLine& kill : changes.Kills) {
    const std::string line = BuildMatchLine(kill);
    for (const TChannel& c : FChannels)
      if (c.Slot != 0) Send(out, c.Id, line);
    out.Log.push_back("kill " + std::to_string(kill.Killer) + " " + std::to_string(kill.Victim));
  }
  if (changes.Map) out.RoundMap = changes.Map;
  if (changes.Started) {
    // Every row is back to nothing: the round line first, so a client resets before the rows arrive.
    SendRound(nowMs, out);
    for (int s = 1; s <= MaxSlot; ++s)
      if (FHolders[s].Held) SendRow(s, out);
  } else {
    // Rows may name a slot twice, or a slot nobody holds, and each held slot gets one row. For
    // example, Rows {3, 3, 7} with 7 free sends one row, for 3.
    std::bitset<MaxSlot + 1> sent;
    for (int slot : changes.Rows) {
      if (!SlotInRange(slot) || sent.test(slot) || !FHolders[slot].Held) continue;
      sent.set(slot);
      SendRow(slot, out);
    }
    if (changes.Round) SendRound(nowMs, out);
  }
  if (changes.Over) {
    const TRoundLine round = FScore.Round(nowMs);
    out.Log.push_back("round over " + std::to_string(round.ScoreT) + ":" + std::to_string(round.ScoreCT));
  }
  if (changes.Round || changes.Started || !changes.Rows.empty()) out.RowsChanged = true;
}

void TMatchRoster::Hello(TChannel& channel, const THelloLine& hello, int64_t nowMs, TRosterOutput& out) {
  // The checks run in this order, and any refusal closes the channel: version, slot in range, slot
  // held, address and relay port match, no other channel already on the slot.
  if (hello.Version != MatchVersion) {
    Refuse(channel, TCloseCode::Version, VersionReason(), out);
    return;
  }
  if (!SlotInRange(hello.Slot)) return Refuse(channel, TCloseCode::Refused, ReasonNoSuchSlot, out);
  const THolder& holder = FHolders[hello.Slot];
  if (!holder.Held) return Refuse(channel, TCloseCode::Refused, ReasonSlotFree, out);
  // Address and port together: only the program owning the relay connection knows its port.
  if (holder.Address != channel.Address || holder.Port != hello.RelayPort)
    return Refuse(channel, TCloseCode::Refused, ReasonNotYours, out);
  if (OnSlot(hello.Slot)) return Refuse(channel, TCloseCode::Refused, ReasonSlotTaken, out);

  const int slot = hello.Slot;
  // A refused name falls back to the default instead of refusing the hello. UniqueName then
  // settles clashes with the other channels' names.
  const std::string wanted = NameRefusal(hello.Name) ? DefaultName(slot) : hello.Name;
  channel.Slot = slot;
  channel.Name = UniqueName(wanted, NamesBesides(slot), slot);
  channel.LastNameMs = nowMs;  // the hello's name counts as a change
  channel.NextPingMs = nowMs;  // the first round trip at the next tick
  Send(out, channel.Id, TWelcomeLine{MatchVersion, slot, channel.Name});
  Send(out, channel.Id, FScore.Round(nowMs));
  // The newcomer gets a row for every held slot and is marked as knowing each one.
  for (int s = 1; s <= MaxSlot; ++s) {
    if (!FHolders[s].Held) continue;
    Send(out, channel.Id, Row(s));
    channel.Known.set(s);
  }
  // Only the others hear the name; the newcomer already has it in its welcome.
  Announce(slot, channel.Name, false, out);
  out.RowsChanged = true;
}

void TMatchRoster::Rename(TChannel& channel, std::string_view wanted, int64_t nowMs, TRosterOutput& out) {
  // A name changes at most once per NameChangeMs, counted from the hello.
  if (nowMs - channel.LastNameMs < NameChangeMs) {
    Send(out, channel.Id, TDeniedLine{TDeniedWhat::Name, NameChangeReason()});
    return;
  }
  if (auto refusal = NameRefusal(wanted)) {
    Send(out, channel.Id, TDeniedLine{TDeniedWhat::Name, std::string(*refusal)});
    return;
  }
  channel.LastNameMs = nowMs;
  channel.Name = UniqueName(wanted, NamesBesides(channel.Slot), channel.Slot);
  Announce(channel.Slot, channel.Name, true, out);
  out.RowsChanged = true;
}

void TMatchRoster::Announce(int slot, const std::string& name, bool toItself, TRosterOutput& out) {
  const std::string line = BuildMatchLine(TNamedLine{slot, name});
  for (TChannel& c : FChannels) {
    if (c.Slot == 0) continue;
    if (toItself || c.Slot != slot) Send(out, c.Id, line);
    c.Known.set(slot);
  }
  out.Log.push_back("name " + std::to_string(slot) + " " + name);
}

// Others that knew the slot get a left line and forget it. The slot's own channel is skipped, then
// erased; it goes into Close only when closeChannel is set. The holder table is not touched here.
void TMatchRoster::Leave(int slot, bool closeChannel, TRosterOutput& out) {
  TChannel* own = OnSlot(slot);
  // The id is copied because the erase below destroys the channel that own points at.
  const TChannelId ownId = own ? own->Id : 0;
  const std::string line = BuildMatchLine(TLeftLine{slot});
  for (TChannel& c : FChannels) {
    if (c.Slot == 0 || &c == own || !c.Known.test(slot)) continue;
    Send(out, c.Id, line);
    c.Known.reset(slot);
  }
  if (!own) return;
  if (closeChannel) out.Close.push_back(ownId);
  std::erase_if(FChannels, [ownId](const TChannel& c) { return c.Id == ownId; });
}

void TMatchRoster::Refuse(TChannel& channel, TCloseCode code, std::string reason, TRosterOutput& out) {
  // The id is copied because the channel is erased below, either here or inside Leave.
  const TChannelId id = channel.Id;
  Send(out, id, TCloseLine{code, std::move(reason)});
  // A welcomed channel leaves as if it had closed: the others hear of it.
  if (channel.Slot != 0) return Leave(channel.Slot, true, out);
  out.Close.push_back(id);
  std::erase_if(FChannels, [id](const TChannel& c) { return c.Id == id; });
}
