/*
 * Implements the relay core's events (connect, read, disconnect, expire and kick); each one
 * appends its sends, closes, log lines and slot changes to a TRelayOutput instead of touching
 * sockets. Connections live in a vector in accept order, and FSlots marks the slots given out.
 * Read charges the byte budget, lets the framer cut whole messages, charges the message budget,
 * and passes each message to HandleMessage. HandleMessage either takes a leave line or relays a
 * state line. Forget is the one place a connection is erased: it frees the slot, reports the
 * holding change and logs the player count.
 */
#include "server/RelayCore.h"

#include <algorithm>

#include "platform/Catalogue.h"
#include "protocol/FieldReader.h"
#include "protocol/Messages.h"
#include "protocol/StateLine.h"

namespace {

// Runs an appending event on a fresh output, so the returning forms share the code of the
// appending ones.
template <typename TEvent>
TRelayOutput Collect(TEvent&& event) {
  TRelayOutput out;
  event(out);
  return out;
}

// Sends refer to a message by index, so a relayed line is stored once however many connections get
// it. The third message added gets index 2.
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

// The pointer stays valid only until FConnections next grows or shrinks.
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

// Only slot holders count here: connections from the address with slot 0 do not use up
// SlotsPerAddress.
int TRelayCore::SlotsFrom(std::string_view address) const {
  return static_cast<int>(std::count_if(FConnections.begin(), FConnections.end(),
                                        [&](const TConnection& c) { return c.Slot != 0 && c.Address == address; }));
}

void TRelayCore::Connect(TConnectionId id, std::string_view address, uint16_t port, int64_t nowMs,
                         TRelayOutput& out) {
  const std::string peer = std::string(address) + ":" + std::to_string(port);
  const char* refusal = nullptr;
  // An id already present is refused under the same reason as a full server.
  if (FConnections.size() >= FLimits.MaxConnections || Find(id))
    refusal = "too many connections";
  else if (CountFrom(address) >= FLimits.MaxPerAddress)
    refusal = "too many connections from its address";
  // A refused newcomer gets no handshake and never enters FConnections, so a later Disconnect for
  // it does nothing.
  if (refusal) {
    out.Close.push_back(id);
    out.Log.push_back("refused " + peer + ": " + refusal);
    return;
  }

  int slot = 0;
  const bool share = SlotsFrom(address) < FLimits.SlotsPerAddress;
  // When share is false the loop never runs and the newcomer keeps slot 0. Otherwise the lowest
  // free slot wins: with 1 and 3 held, it gets 2.
  for (int i = 1; share && i <= MaxSlot; ++i) {
    if (FSlots[i] == 0) {
      FSlots[i] = 1;
      slot = i;
      break;
    }
  }
  // Slot 0 tells a newcomer at once that there is no room: every client
  // reads it as a full server. It stays to hear the game until it goes.
  FConnections.push_back(TConnection{id, std::string(address), port, slot, 0,
                                     TFramer(TFramerRole::Server, FLimits.PartialMs),
                                     TTokenBucket(FLimits.Burst, nowMs), TTokenBucket(FLimits.MessageBurst, nowMs),
                                     TTokenBucket(FLimits.ByteBurst, nowMs), nowMs, nowMs, 0, 0});
  // The count includes the newcomer and goes into its handshake.
  const auto count = static_cast<int>(FConnections.size());
  out.Sends.push_back({id, AddMessage(out, BuildHandshake(slot, FMapName, count))});
  if (slot != 0) out.Holdings.push_back({slot, true, std::string(address), port});
  out.PlayerCount = count;
  std::string line = "connect slot " + std::to_string(slot) + " from " + peer;
  if (slot == 0) line += share ? " (no free slot)" : " (its address holds its share of slots)";
  out.Log.push_back(std::move(line));
  out.Log.push_back("players " + std::to_string(count));
}

void TRelayCore::HandleMessage(TConnection& from, std::string&& message, int64_t nowMs, TRelayOutput& out) {
  if (KindOfClientMessage(message) == TMessageKind::Leave) {
    // Only a connection's own slot can be given back.
    const auto slot = ParseLeaveLine(message);
    // A leave line naming another slot, or sent by a slotless connection, is ignored. It does not
    // count as activity either.
    if (slot && from.Slot != 0 && *slot == from.Slot) {
      FSlots[*slot] = 0;
      from.Slot = 0;
      // Kept only so Forget can log the slot it gave back.
      from.LeftSlot = *slot;
      out.Holdings.push_back({*slot, false, {}, 0});
      out.Log.push_back("leave slot " + std::to_string(*slot));
    }
    return;
  }
  // A state line speaks only for the connection's own slot. Without one it
  // would speak as "0", which every client ignores: not worth sending.
  if (from.Slot == 0) return;
  // Field 1 must be the connection's own slot as decimal text: slot 3 must send "3".
  const auto callsign = TFieldReader(message, message.size()).Field(1);
  if (!callsign || *callsign != std::to_string(from.Slot)) return;
  // Only a line it would pass on keeps a connection alive: empty lines and
  // junk cost nothing to send.
  from.LastActiveMs = nowMs;
  // Its own allowance first, so one flooding connection cannot spend the
  // allowance of all.
  from.Lines.Refill(nowMs, FLimits.LinesPerSecond, FLimits.Burst);
  // Activity was already recorded above, so a line thinned here still keeps the connection from
  // going idle.
  if (!from.Lines.TryTake()) return;
  FAllLines.Refill(nowMs, FLimits.TotalLinesPerSecond, FLimits.TotalBurst);
  // When the shared bucket refuses, the connection's own token is already spent.
  if (!FAllLines.TryTake()) return;
  // The report is added only when the line parses as a state line; the line is relayed either way.
  if (const auto state = ParseStateLine(message)) out.Reports.push_back({state->Slot, state->Team, state->Health});
  const uint32_t index = AddMessage(out, std::move(message));
  // Every other connection gets it, slot-0 listeners included.
  for (const auto& c : FConnections)
    if (c.Id != from.Id) out.Sends.push_back({c.Id, index});
}

bool TRelayCore::Overran(TConnection& c, int64_t messages, int64_t bytes, int64_t nowMs) {
  // The count restarts once the window has passed or the clock is behind its start. With a 5000 ms
  // window begun at 1000, a refusal at 6000 starts a new one.
  if (nowMs - c.OverrunSinceMs >= FLimits.OverrunWindowMs || nowMs < c.OverrunSinceMs) {
    c.OverrunSinceMs = nowMs;
    c.RefusedMessages = 0;
    c.RefusedBytes = 0;
  }
  c.RefusedMessages += messages;
  c.RefusedBytes += bytes;
  // Strictly more: exactly OverrunMessages refusals do not close the connection.
  return c.RefusedMessages > FLimits.OverrunMessages || c.RefusedBytes > FLimits.OverrunBytes;
}

void TRelayCore::Read(TConnectionId id, std::string_view bytes, int64_t nowMs, TRelayOutput& out) {
  TConnection* from = Find(id);
  if (!from || bytes.empty()) return;
  const auto closeOverrun = [&] {
    // Turns `from` back into an iterator for Forget, which needs one to erase it.
    const auto it = FConnections.begin() + (from - FConnections.data());
    const std::string detail = " from " + it->Address + ":" + std::to_string(it->Port) + ": refused " +
                               std::to_string(it->RefusedMessages) + " messages and " +
                               std::to_string(it->RefusedBytes) + " bytes within " +
                               std::to_string(FLimits.OverrunWindowMs / 1000) + " s";
    out.Close.push_back(id);
    // Forget erases the connection, so `from` is dangling afterwards; every caller returns at
    // once.
    Forget(it, "overrun", out, detail);
  };
  // Every byte is charged, a part of a message too; past the budget they are
  // dropped unread, which costs the server nothing more.
  const auto size = static_cast<int64_t>(bytes.size());
  from->Bytes.Refill(nowMs, FLimits.BytesPerSecond, FLimits.ByteBurst);
  // The chunk is charged whole. 4096 bytes against 1000 tokens are all dropped and all counted as
  // refused.
  if (!from->Bytes.TryTake(size)) {
    if (Overran(*from, 0, size, nowMs)) closeOverrun();
    return;
  }
  // Feed yields only complete messages; a part waits in the framer until PartialMs passes.
  for (std::string& message : from->Framer.Feed(bytes, nowMs)) {
    from->Messages.Refill(nowMs, FLimits.MessagesPerSecond, FLimits.MessageBurst);
    if (!from->Messages.TryTake()) {
      if (Overran(*from, 1, 0, nowMs)) {
        closeOverrun();
        return;
      }
      continue;
    }
    // Messages never add or remove connections, so `from` stays valid.
    HandleMessage(*from, std::move(message), nowMs, out);
  }
}

void TRelayCore::Forget(std::vector<TConnection>::iterator it, const char* why, TRelayOutput& out,
                        const std::string& detail) {
  // A client that vanished without a leave line gives its slot back too.
  if (it->Slot != 0) {
    FSlots[it->Slot] = 0;
    out.Holdings.push_back({it->Slot, false, {}, 0});
  }
  std::string line = std::string(why) + " slot " + std::to_string(it->Slot);
  // For example: "disconnect slot 0 (left slot 4)".
  if (it->Slot == 0 && it->LeftSlot != 0) line += " (left slot " + std::to_string(it->LeftSlot) + ")";
  out.Log.push_back(line + detail);
  // Invalidates the caller's iterator and any TConnection pointer.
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

int64_t TRelayCore::IdleLimitMs(const TConnection& c) const {
  // A limit of 0 means the connection never expires (see Expire and NextExpiryMs).
  return c.Slot == 0 ? FLimits.IdleMs : FLimits.HolderIdleMs;
}

void TRelayCore::Expire(int64_t nowMs, TRelayOutput& out) {
  // A holder that never plays keeps its slot from everyone else: it goes
  // too, though later than a connection with no slot.
  for (auto it = FConnections.begin(); it != FConnections.end();) {
    const int64_t limit = IdleLimitMs(*it);
    if (limit > 0 && nowMs - it->LastActiveMs >= limit) {
      out.Close.push_back(it->Id);
      // Erasing shifts the later connections down, so the walk resumes at the same index, which
      // now holds the next one.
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
                               [slot](const TConnection& c) { return c.Slot != 0 && c.Slot == slot; });
  if (it == FConnections.end()) return;
  out.Close.push_back(it->Id);
  Forget(it, "kick", out);
}

std::optional<int64_t> TRelayCore::NextExpiryMs() const {
  std::optional<int64_t> next;
  for (const auto& c : FConnections) {
    const int64_t limit = IdleLimitMs(c);
    // This is the earliest deadline: LastActiveMs 10000 with HolderIdleMs 120000 gives 130000.
    if (limit > 0) next = std::min(next.value_or(INT64_MAX), c.LastActiveMs + limit);
  }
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
