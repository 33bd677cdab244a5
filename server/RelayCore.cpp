#include "server/RelayCore.h"

#include <algorithm>

#include "platform/Catalogue.h"
#include "protocol/FieldReader.h"
#include "protocol/Messages.h"
#include "protocol/StateLine.h"

namespace {

// Connections beyond this many get no handshake: one per slot.
constexpr std::size_t HandshakeConnections = MaxSlot;

template <typename TEvent>
TRelayOutput Collect(TEvent&& event) {
  TRelayOutput out;
  event(out);
  return out;
}

uint32_t AddMessage(TRelayOutput& out, std::string message) {
  out.Messages.push_back(std::move(message));
  return static_cast<uint32_t>(out.Messages.size() - 1);
}

}  // namespace

std::string PlayerCountLine(int count) {
  return Filled(Translate("RelayCore", "Всего игроков: %1"), {std::to_string(count)});
}

void TRelayOutput::Clear() {
  Messages.clear();
  Sends.clear();
  Close.clear();
  PlayerCount.reset();
  Log.clear();
  Holdings.clear();
  Reports.clear();
}

TRelayCore::TConnection* TRelayCore::Find(TConnectionId id) {
  for (auto& c : FConnections)
    if (c.Id == id) return &c;
  return nullptr;
}

std::optional<int> TRelayCore::SlotOf(TConnectionId id) const {
  for (const auto& c : FConnections)
    if (c.Id == id) return c.Slot;
  return std::nullopt;
}

std::size_t TRelayCore::CountFrom(std::string_view address) const {
  return static_cast<std::size_t>(
      std::count_if(FConnections.begin(), FConnections.end(), [&](const TConnection& c) { return c.Address == address; }));
}

void TRelayCore::Connect(TConnectionId id, std::string_view address, uint16_t port, int64_t nowMs,
                         TRelayOutput& out) {
  const std::string peer = std::string(address) + ":" + std::to_string(port);
  const char* refusal = nullptr;
  if (FConnections.size() >= FLimits.MaxConnections || Find(id))
    refusal = "too many connections";
  else if (CountFrom(address) >= FLimits.MaxPerAddress)
    refusal = "too many connections from its address";
  if (refusal) {
    out.Close.push_back(id);
    out.Log.push_back("refused " + peer + ": " + refusal);
    return;
  }

  int slot = 0;
  for (int i = 1; i <= MaxSlot; ++i) {
    if (FSlots[i] == 0) {
      FSlots[i] = 1;
      slot = i;
      break;
    }
  }
  // Past MaxSlot open connections the newcomer is told nothing, though a
  // free slot is marked taken all the same; it then speaks as "0".
  const bool told = FConnections.size() < HandshakeConnections;
  const int callsign = told ? slot : 0;
  FConnections.push_back(TConnection{id, std::string(address), slot, callsign,
                                     TFramer(TFramerRole::Server, FLimits.PartialMs),
                                     TTokenBucket(FLimits.Burst, nowMs), nowMs});
  const auto count = static_cast<int>(FConnections.size());
  if (told) out.Sends.push_back({id, AddMessage(out, BuildHandshake(slot, FMapName, count))});
  if (callsign != 0) out.Holdings.push_back({callsign, true, std::string(address), port});
  out.PlayerCount = count;
  out.Log.push_back("connect slot " + std::to_string(slot) + " from " + peer);
  out.Log.push_back("players " + std::to_string(count));
}

void TRelayCore::HandleMessage(TConnection& from, std::string&& message, int64_t nowMs, TRelayOutput& out) {
  from.LastMessageMs = nowMs;
  if (KindOfClientMessage(message) == TMessageKind::Leave) {
    // Only a connection's own slot can be given back.
    const auto slot = ParseLeaveLine(message);
    if (slot && from.Callsign != 0 && *slot == from.Callsign) {
      FSlots[*slot] = 0;
      from.Slot = 0;
      from.Callsign = 0;
      out.Holdings.push_back({*slot, false, {}, 0});
      out.Log.push_back("leave slot " + std::to_string(*slot));
    }
    return;
  }
  // A state line speaks only for the connection's own slot. Without one it
  // would speak as "0", which every client ignores: not worth sending.
  if (from.Callsign == 0) return;
  const auto callsign = TFieldReader(message, message.size()).Field(1);
  if (!callsign || *callsign != std::to_string(from.Callsign)) return;
  // Its own allowance first, so one flooding connection cannot spend the
  // allowance of all.
  from.Lines.Refill(nowMs, FLimits.LinesPerSecond, FLimits.Burst);
  if (!from.Lines.TryTake()) return;
  FAllLines.Refill(nowMs, FLimits.TotalLinesPerSecond, FLimits.TotalBurst);
  if (!FAllLines.TryTake()) return;
  if (const auto state = ParseStateLine(message)) out.Reports.push_back({state->Slot, state->Team, state->Health});
  const uint32_t index = AddMessage(out, std::move(message));
  for (const auto& c : FConnections)
    if (c.Id != from.Id) out.Sends.push_back({c.Id, index});
}

void TRelayCore::Read(TConnectionId id, std::string_view bytes, int64_t nowMs, TRelayOutput& out) {
  TConnection* from = Find(id);
  if (!from) return;
  for (std::string& message : from->Framer.Feed(bytes, nowMs)) {
    // Messages never add or remove connections, so `from` stays valid.
    HandleMessage(*from, std::move(message), nowMs, out);
  }
}

void TRelayCore::Forget(std::vector<TConnection>::iterator it, const char* why, TRelayOutput& out) {
  // A client that vanished without a leave line gives its slot back too.
  if (it->Slot != 0) FSlots[it->Slot] = 0;
  if (it->Callsign != 0) out.Holdings.push_back({it->Callsign, false, {}, 0});
  out.Log.push_back(std::string(why) + " slot " + std::to_string(it->Slot));
  FConnections.erase(it);
  const auto count = static_cast<int>(FConnections.size());
  out.PlayerCount = count;
  out.Log.push_back("players " + std::to_string(count));
}

void TRelayCore::Disconnect(TConnectionId id, TRelayOutput& out) {
  const auto it = std::find_if(FConnections.begin(), FConnections.end(),
                               [id](const TConnection& c) { return c.Id == id; });
  if (it != FConnections.end()) Forget(it, "disconnect", out);
}

void TRelayCore::Expire(int64_t nowMs, TRelayOutput& out) {
  // Only a connection told of no slot can be idle: a player who has not
  // pressed a key yet sends nothing and stays.
  for (auto it = FConnections.begin(); it != FConnections.end();) {
    if (it->Callsign == 0 && nowMs - it->LastMessageMs >= FLimits.IdleMs) {
      out.Close.push_back(it->Id);
      const auto at = it - FConnections.begin();
      Forget(it, "idle", out);
      it = FConnections.begin() + at;
    } else {
      ++it;
    }
  }
}

void TRelayCore::Kick(int slot, TRelayOutput& out) {
  const auto it = std::find_if(FConnections.begin(), FConnections.end(),
                               [slot](const TConnection& c) { return c.Callsign != 0 && c.Callsign == slot; });
  if (it == FConnections.end()) return;
  out.Close.push_back(it->Id);
  Forget(it, "kick", out);
}

std::optional<int64_t> TRelayCore::NextExpiryMs() const {
  std::optional<int64_t> next;
  for (const auto& c : FConnections)
    if (c.Callsign == 0) next = std::min(next.value_or(INT64_MAX), c.LastMessageMs + FLimits.IdleMs);
  return next;
}

TRelayOutput TRelayCore::Connect(TConnectionId id, std::string_view address, uint16_t port, int64_t nowMs) {
  return Collect([&](TRelayOutput& out) { Connect(id, address, port, nowMs, out); });
}

TRelayOutput TRelayCore::Read(TConnectionId id, std::string_view bytes, int64_t nowMs) {
  return Collect([&](TRelayOutput& out) { Read(id, bytes, nowMs, out); });
}

TRelayOutput TRelayCore::Disconnect(TConnectionId id) {
  return Collect([&](TRelayOutput& out) { Disconnect(id, out); });
}

TRelayOutput TRelayCore::Expire(int64_t nowMs) {
  return Collect([&](TRelayOutput& out) { Expire(nowMs, out); });
}

TRelayOutput TRelayCore::Kick(int slot) {
  return Collect([&](TRelayOutput& out) { Kick(slot, out); });
}
