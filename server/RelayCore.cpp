#include "server/RelayCore.h"

#include <algorithm>

#include "protocol/FieldReader.h"
#include "protocol/Messages.h"

namespace {

// Connections beyond this many get no handshake: one per slot.
constexpr std::size_t HandshakeConnections = MaxSlot;
constexpr int64_t MilliPerLine = 1000;

}  // namespace

std::string PlayerCountLine(int count) {
  return "Всего игроков: " + std::to_string(count);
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

TRelayOutput TRelayCore::Connect(TConnectionId id, std::string_view peer, int64_t nowMs) {
  TRelayOutput out;
  if (FConnections.size() >= FLimits.MaxConnections || Find(id)) {
    out.Close.push_back(id);
    out.Log.push_back("refused " + std::string(peer) + ": too many connections");
    return out;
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
  FConnections.push_back(TConnection{id, slot, told ? slot : 0, TFramer(TFramerRole::Server),
                                     FLimits.Burst * MilliPerLine, nowMs});
  const auto count = static_cast<int>(FConnections.size());
  if (told) out.Sends.push_back({id, BuildHandshake(slot, FMapName, count)});
  out.PlayerCount = count;
  out.Log.push_back("connect slot " + std::to_string(slot) + " from " + std::string(peer));
  out.Log.push_back("players " + std::to_string(count));
  return out;
}

bool TRelayCore::TakeToken(TConnection& c, int64_t nowMs) {
  const int64_t elapsed = std::max<int64_t>(0, nowMs - c.LastRefillMs);
  c.LastRefillMs = std::max(c.LastRefillMs, nowMs);
  const int64_t cap = FLimits.Burst * MilliPerLine;
  // elapsed ms * lines/s gives thousandths of a line.
  c.MilliTokens = std::min(cap, c.MilliTokens + std::min(elapsed, cap) * FLimits.LinesPerSecond);
  if (c.MilliTokens < MilliPerLine) return false;
  c.MilliTokens -= MilliPerLine;
  return true;
}

void TRelayCore::HandleMessage(TConnection& from, const std::string& message, int64_t nowMs,
                               TRelayOutput& out) {
  if (KindOfClientMessage(message) == TMessageKind::Leave) {
    // Only a connection's own slot can be given back.
    const auto slot = ParseLeaveLine(message);
    if (slot && from.Callsign != 0 && *slot == from.Callsign) {
      FSlots[*slot] = 0;
      from.Slot = 0;
      from.Callsign = 0;
      out.Log.push_back("leave slot " + std::to_string(*slot));
    }
    return;
  }
  // A state line speaks only for the connection's own slot ("0" without one).
  const auto callsign = TFieldReader(message, message.size()).Field(1);
  if (!callsign || *callsign != std::to_string(from.Callsign)) return;
  if (!TakeToken(from, nowMs)) return;
  for (const auto& c : FConnections)
    if (c.Id != from.Id) out.Sends.push_back({c.Id, message});
}

TRelayOutput TRelayCore::Read(TConnectionId id, std::string_view bytes, int64_t nowMs) {
  TRelayOutput out;
  TConnection* from = Find(id);
  if (!from) return out;
  for (const std::string& message : from->Framer.Feed(bytes)) {
    // Sends never add or remove connections, so `from` stays valid.
    HandleMessage(*from, message, nowMs, out);
  }
  return out;
}

TRelayOutput TRelayCore::Disconnect(TConnectionId id) {
  TRelayOutput out;
  const auto it = std::find_if(FConnections.begin(), FConnections.end(),
                               [id](const TConnection& c) { return c.Id == id; });
  if (it == FConnections.end()) return out;
  // A client that vanished without a leave line gives its slot back too.
  if (it->Slot != 0) FSlots[it->Slot] = 0;
  out.Log.push_back("disconnect slot " + std::to_string(it->Slot));
  FConnections.erase(it);
  const auto count = static_cast<int>(FConnections.size());
  out.PlayerCount = count;
  out.Log.push_back("players " + std::to_string(count));
  return out;
}
