// The server's side of the wire: arbitrary bytes, cut at arbitrary points,
// into the server framer and into the relay over a handful of connections
// that come and go.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "protocol/FieldReader.h"
#include "protocol/Framer.h"
#include "protocol/Messages.h"
#include "server/RelayCore.h"

namespace {

constexpr TConnectionId MaxId = 14;  // a few past the relay's limit below

void CheckFields(const std::string& message) {
  const TFieldReader r(message, message.size());
  for (int n = 0; n <= 9; ++n) {
    const auto field = r.Field(n);
    const auto number = r.Number(n);
    FUZZ_CHECK(number == (field ? ParseWireNumber(*field) : std::nullopt));
    if (number) FUZZ_CHECK(ParseWireNumber(std::to_string(*number)) == number);
  }
}

// What the server reads back from a line it could have built itself.
void CheckParsers(const std::string& message) {
  CheckFields(message);
  if (KindOfClientMessage(message) == TMessageKind::Leave) {
    if (const auto slot = ParseLeaveLine(message)) {
      FUZZ_CHECK(*slot >= 1 && *slot <= MaxSlot);
      FUZZ_CHECK(ParseLeaveLine(BuildLeaveLine(*slot)) == slot);
    }
    return;
  }
  const auto s = ParseStateLine(message);
  if (!s) return;
  FUZZ_CHECK(s->Slot >= 1 && s->Slot <= MaxSlot);
  FUZZ_CHECK(ParseStateLine(BuildStateLine(*s)) == s);
}

// Every given-out slot is held by exactly one live connection, and back.
void CheckSlots(const TRelayCore& relay, const std::set<TConnectionId>& live) {
  FUZZ_CHECK(relay.ConnectionCount() == live.size());
  int holders[MaxSlot + 1] = {};
  for (TConnectionId id = 1; id <= MaxId; ++id) {
    const auto slot = relay.SlotOf(id);
    FUZZ_CHECK(slot.has_value() == (live.count(id) == 1));
    if (!slot || *slot == 0) continue;
    FUZZ_CHECK(*slot >= 1 && *slot <= MaxSlot);
    ++holders[*slot];
  }
  for (int s = 1; s <= MaxSlot; ++s) {
    FUZZ_CHECK(holders[s] <= 1);
    FUZZ_CHECK(relay.Slots()[s] == (holders[s] == 1 ? 1 : 0));
  }
}

// `callsign`: what the sender may speak as, its slot when it was told one
// (0: nothing of it is relayed).
void CheckOutput(const TRelayOutput& out, TConnectionId from, int callsign,
                 const std::set<TConnectionId>& live) {
  FUZZ_CHECK(callsign != 0 || out.Sends.empty());
  for (const TSend& send : out.Sends) {
    FUZZ_CHECK(send.To != from);
    FUZZ_CHECK(live.count(send.To) == 1);
    FUZZ_CHECK(send.Message < out.Messages.size());
    const std::string_view bytes = out.Bytes(send);
    // Only state lines are passed on; leave lines stay with the server.
    FUZZ_CHECK(KindOfClientMessage(bytes) != TMessageKind::Leave);
    fuzzcheck::CheckMessage(bytes, 8);
    FUZZ_CHECK(bytes.substr(0, bytes.find('/')) == std::to_string(callsign));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  TFramer framer(TFramerRole::Server);
  TRelayCore relay(TRelayLimits{.MaxConnections = 12, .MaxPerAddress = 6, .LinesPerSecond = 50, .Burst = 4,
                                .TotalLinesPerSecond = 100, .TotalBurst = 8, .IdleMs = 2000});
  std::set<TConnectionId> live, told;
  int64_t now = 0;

  auto Join = [&](TConnectionId id) {
    // Two source addresses, so the per-address limit comes into play.
    const TRelayOutput out = relay.Connect(id, id % 2 ? "10.0.0.1" : "10.0.0.2", 40000, now);
    const bool refused = !out.Close.empty();
    if (!refused) {
      live.insert(id);
      if (relay.SlotOf(id).value_or(0) != 0) told.insert(id);
    }
    for (const TSend& send : out.Sends) {
      // The relay's handshake must read back on the client side.
      FUZZ_CHECK(send.To == id);
      const auto handshake = ParseHandshake(out.Bytes(send));
      FUZZ_CHECK(handshake);
      FUZZ_CHECK(relay.SlotOf(id) == handshake->Slot);
    }
  };
  for (TConnectionId id = 1; id <= 3; ++id) Join(id);

  while (in.remaining_bytes() > 0) {
    const auto op = in.ConsumeIntegralInRange<uint8_t>(0, 16);
    const auto id = in.ConsumeIntegralInRange<TConnectionId>(1, MaxId);
    now += in.ConsumeIntegralInRange<int64_t>(0, 300);
    if (op == 0) {
      Join(id);
    } else if (op == 1) {
      relay.Disconnect(id);
      live.erase(id);
      told.erase(id);
    } else if (op == 2) {
      const std::optional<int64_t> next = relay.NextExpiryMs();
      const TRelayOutput out = relay.Expire(now);
      // Nobody expires before the earliest time it said.
      FUZZ_CHECK(out.Close.empty() || (next && *next <= now));
      for (TConnectionId closed : out.Close) {
        FUZZ_CHECK(live.count(closed) == 1);
        live.erase(closed);
        told.erase(closed);
      }
      FUZZ_CHECK(out.Sends.empty());
    } else {
      const std::string chunk = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 300));
      for (const std::string& m : framer.Feed(chunk, now)) {
        fuzzcheck::CheckMessage(m, m[0] == 'f' ? 2 : 8);
        CheckParsers(m);
      }
      FUZZ_CHECK(framer.Buffered() <= MaxMessage);

      const int callsign = told.count(id) == 1 ? relay.SlotOf(id).value_or(-1) : 0;
      const TRelayOutput out = relay.Read(id, chunk, now);
      // Only the sender itself is closed, for overrunning its budget.
      for (TConnectionId closed : out.Close) FUZZ_CHECK(closed == id);
      CheckOutput(out, id, callsign, live);
      if (!out.Close.empty()) {
        live.erase(id);
        told.erase(id);
      }
      // A leave line ends what it was told.
      if (relay.SlotOf(id) == 0) told.erase(id);
    }
    CheckSlots(relay, live);
  }
  return 0;
}
