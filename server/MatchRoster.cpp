#include "server/MatchRoster.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "protocol/MatchLimits.h"
#include "protocol/MatchText.h"
#include "server/MatchHello.h"

namespace {

void Send(TRosterOutput& out, TChannelId to, const TMatchServerLine& line) {
  std::string built = BuildMatchLine(line);
  if (!built.empty()) out.Sends.push_back({to, std::move(built)});
}

}  // namespace

TMatchRoster::TChannel* TMatchRoster::Find(TChannelId id) {
  auto it = std::find_if(FChannels.begin(), FChannels.end(), [id](const TChannel& c) { return c.Id == id; });
  return it == FChannels.end() ? nullptr : &*it;
}

TMatchRoster::TChannel* TMatchRoster::OnSlot(int slot) {
  auto it = std::find_if(FChannels.begin(), FChannels.end(), [slot](const TChannel& c) { return c.Slot == slot; });
  return it == FChannels.end() ? nullptr : &*it;
}

std::optional<std::string> TMatchRoster::NameOf(int slot) const {
  for (const TChannel& c : FChannels)
    if (SlotInRange(slot) && c.Slot == slot) return c.Name;
  return std::nullopt;
}

std::vector<std::string> TMatchRoster::NamesBesides(int slot) const {
  std::vector<std::string> names;
  for (const TChannel& c : FChannels)
    if (c.Slot != 0 && c.Slot != slot) names.push_back(c.Name);
  return names;
}

TRosterOutput TMatchRoster::RelayHeld(int slot, uint32_t address, uint16_t port) {
  TRosterOutput out;
  if (!SlotInRange(slot)) return out;
  THolder& holder = FHolders[slot];
  if (holder.Held && holder.Address == address && holder.Port == port) return out;
  // Another connection on the slot: the old one's channel no longer speaks for it.
  if (holder.Held) Leave(slot, true, out);
  holder = {true, address, port};
  return out;
}

TRosterOutput TMatchRoster::RelayGone(int slot) {
  TRosterOutput out;
  if (!SlotInRange(slot) || !FHolders[slot].Held) return out;
  FHolders[slot] = {};
  Leave(slot, true, out);
  return out;
}

TRosterOutput TMatchRoster::ChannelOpened(TChannelId id, uint32_t address, int64_t nowMs) {
  TRosterOutput out;
  if (Find(id)) return out;
  TChannel channel;
  channel.Id = id;
  channel.Address = address;
  channel.OpenedMs = nowMs;
  FChannels.push_back(std::move(channel));
  return out;
}

TRosterOutput TMatchRoster::ChannelLine(TChannelId id, std::string_view line, int64_t nowMs) {
  TRosterOutput out;
  TChannel* channel = Find(id);
  if (!channel) return out;
  if (channel->Slot == 0) {
    // Nothing counts before the hello: the channel speaks for no slot yet.
    if (auto hello = ReadHelloAnyName(line)) Hello(*channel, *hello, nowMs, out);
    return out;
  }
  if (auto asked = ReadAskedName(line)) Rename(*channel, *asked, nowMs, out);
  // Other kinds (chat, died, ping) are not answered yet.
  return out;
}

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
  std::vector<TChannelId> late;
  for (const TChannel& c : FChannels)
    if (c.Slot == 0 && nowMs - c.OpenedMs >= HelloWithinMs) late.push_back(c.Id);
  for (TChannelId id : late) Refuse(*Find(id), TCloseCode::Refused, "no hello in time", out);
  return out;
}

void TMatchRoster::Hello(TChannel& channel, const THelloLine& hello, int64_t nowMs, TRosterOutput& out) {
  if (hello.Version != MatchVersion) {
    Refuse(channel, TCloseCode::Version, "this server speaks version " + std::to_string(MatchVersion), out);
    return;
  }
  if (!SlotInRange(hello.Slot)) return Refuse(channel, TCloseCode::Refused, "no such slot", out);
  const THolder& holder = FHolders[hello.Slot];
  if (!holder.Held) return Refuse(channel, TCloseCode::Refused, "nobody holds that slot", out);
  // Address and port together: only the program owning the relay connection knows its port.
  if (holder.Address != channel.Address || holder.Port != hello.RelayPort)
    return Refuse(channel, TCloseCode::Refused, "that slot's relay connection is not yours", out);
  if (OnSlot(hello.Slot)) return Refuse(channel, TCloseCode::Refused, "that slot already has a channel", out);

  const int slot = hello.Slot;
  const std::string wanted = NameRefusal(hello.Name) ? DefaultName(slot) : hello.Name;
  channel.Slot = slot;
  channel.Name = UniqueName(wanted, NamesBesides(slot), slot);
  channel.LastNameMs = nowMs;  // the hello's name counts as a change
  Send(out, channel.Id, TWelcomeLine{MatchVersion, slot, channel.Name});
  for (int s = 1; s <= MaxSlot; ++s) {
    if (!FHolders[s].Held) continue;
    const TChannel* on = OnSlot(s);
    TPlayerLine row;
    row.Slot = s;
    row.Name = on ? on->Name : DefaultName(s);
    Send(out, channel.Id, row);
    channel.Known.set(s);
  }
  Announce(slot, channel.Name, false, out);
}

void TMatchRoster::Rename(TChannel& channel, std::string_view wanted, int64_t nowMs, TRosterOutput& out) {
  if (nowMs - channel.LastNameMs < NameChangeMs) {
    Send(out, channel.Id, TDeniedLine{TDeniedWhat::Name, "one name change in " + std::to_string(NameChangeMs / 1000) + " seconds"});
    return;
  }
  if (auto refusal = NameRefusal(wanted)) {
    Send(out, channel.Id, TDeniedLine{TDeniedWhat::Name, std::string(*refusal)});
    return;
  }
  channel.LastNameMs = nowMs;
  channel.Name = UniqueName(wanted, NamesBesides(channel.Slot), channel.Slot);
  Announce(channel.Slot, channel.Name, true, out);
}

void TMatchRoster::Announce(int slot, const std::string& name, bool toItself, TRosterOutput& out) {
  for (TChannel& c : FChannels) {
    if (c.Slot == 0) continue;
    if (toItself || c.Slot != slot) Send(out, c.Id, TNamedLine{slot, name});
    c.Known.set(slot);
  }
  out.Log.push_back("name " + std::to_string(slot) + " " + name);
}

void TMatchRoster::Leave(int slot, bool closeChannel, TRosterOutput& out) {
  TChannel* own = OnSlot(slot);
  const TChannelId ownId = own ? own->Id : 0;
  for (TChannel& c : FChannels) {
    if (c.Slot == 0 || &c == own || !c.Known.test(slot)) continue;
    Send(out, c.Id, TLeftLine{slot});
    c.Known.reset(slot);
  }
  if (!own) return;
  if (closeChannel) out.Close.push_back(ownId);
  std::erase_if(FChannels, [ownId](const TChannel& c) { return c.Id == ownId; });
}

void TMatchRoster::Refuse(TChannel& channel, TCloseCode code, std::string reason, TRosterOutput& out) {
  const TChannelId id = channel.Id;
  Send(out, id, TCloseLine{code, std::move(reason)});
  out.Close.push_back(id);
  std::erase_if(FChannels, [id](const TChannel& c) { return c.Id == id; });
}
