#pragma once
// The relay: hands out slots 1..MaxSlot and the map name, passes every complete
// state line on to the other connections, frees slots, and closes the
// connections that hold a slot without playing or send far more than a game
// does. Plain C++ driven by the socket events; it returns what to send, close
// and show.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/Framer.h"
#include "protocol/Limits.h"
#include "server/TokenBucket.h"

using TConnectionId = uint64_t;

// [1..MaxSlot]: 1 = given out. Index 0 is unused.
using TSlotTable = std::array<uint8_t, MaxSlot + 1>;

// One delivery: the message Messages[Message] to connection To.
struct TSend {
  TConnectionId To = 0;
  uint32_t Message = 0;
};

// A slot's relay connection, as the match channel's roster needs to know it.
struct TSlotHolding {
  int Slot = 0;              // 1..MaxSlot
  bool Held = true;          // false: the slot was given back or its connection went
  std::string Address;       // the holder's IPv4 address as text; empty when given back
  uint16_t Port = 0;         // the holder's remote port
  bool operator==(const TSlotHolding&) const = default;
};

// What a relayed state line said of its sender, for the roster.
struct TSlotReport {
  int Slot = 0;
  int Team = 0;    // as sent
  int Health = 0;  // as sent
  bool operator==(const TSlotReport&) const = default;
};

struct TRelayOutput {
  std::vector<std::string> Messages;   // each relayed or built message once
  std::vector<TSend> Sends;            // in order
  // Close at once. The core has already forgotten these connections (their
  // slots are free again): the shell closes them and reports no disconnect.
  std::vector<TConnectionId> Close;
  std::optional<int> PlayerCount;      // the player-count line changed
  std::vector<std::string> Log;        // one line per event, UTF-8
  std::vector<TSlotHolding> Holdings;  // slots told to a connection, or freed, in order
  std::vector<TSlotReport> Reports;    // one per relayed state line

  std::string_view Bytes(const TSend& send) const { return Messages[send.Message]; }
  // Empty again, keeping the storage for the next event.
  void Clear();
};

struct TRelayLimits {
  std::size_t MaxConnections = 64;     // a newcomer beyond this is closed at once
  std::size_t MaxPerAddress = 16;      // ...and one beyond this many from its address
  int SlotsPerAddress = MaxSlot;       // slots held from one address, 1..MaxSlot; a newcomer past it gets slot 0
  int64_t LinesPerSecond = 50;         // relayed state lines per connection...
  int64_t Burst = 100;                 // ...with bursts up to this many
  int64_t TotalLinesPerSecond = 500;   // relayed state lines, all connections together...
  int64_t TotalBurst = 1000;           // ...with bursts up to this many
  // What a connection may send at all, relayed or not. An honest client
  // sends 10-20 lines a second of at most MaxMessage bytes (under 5 KiB/s);
  // a client past the relayed-line limit above still fits, so it is only
  // thinned.
  int64_t MessagesPerSecond = 400;     // whole messages/s per connection...
  int64_t MessageBurst = 800;          // ...with bursts up to this many messages
  int64_t BytesPerSecond = 128 * 1024; // bytes/s per connection, whole messages or parts...
  int64_t ByteBurst = 256 * 1024;      // ...with bursts up to this many bytes
  // Past its budget a connection's messages and bytes are dropped unread;
  // more than this many refused within OverrunWindowMs close it.
  int64_t OverrunMessages = 2000;      // messages
  int64_t OverrunBytes = 1024 * 1024;  // bytes
  int64_t OverrunWindowMs = 5000;      // ms
  int64_t IdleMs = 60000;              // a connection with no slot is closed after this long without a relayable line
  int64_t HolderIdleMs = 120000;       // ...and a slot holder after this long (0: never)
  int64_t PartialMs = 1000;            // a message begun this long ago and not finished is dropped
};

class TRelayCore {
public:
  // takenAtStart: slots held by nobody connected, as a table left behind by
  // clients gone long ago; the server starts with none.
  explicit TRelayCore(TRelayLimits limits = {}, const TSlotTable& takenAtStart = {})
      : FLimits(limits), FAllLines(limits.TotalBurst, 0), FSlots(takenAtStart) {}

  // nowMs: any monotonic clock in milliseconds; only differences matter.
  // Each event appends what it asks for to `out`; the forms that return an
  // output are for callers that do not reuse one.
  // address: the peer's IPv4 address as text, for the per-address limit and the log.
  void Connect(TConnectionId id, std::string_view address, uint16_t port, int64_t nowMs, TRelayOutput& out);
  void Read(TConnectionId id, std::string_view bytes, int64_t nowMs, TRelayOutput& out);
  // The connection closed or failed; no-op for a connection already forgotten.
  void Disconnect(TConnectionId id, TRelayOutput& out);
  // Closes the connections whose idle time has run out: no relayable line
  // for IdleMs (no slot) or HolderIdleMs (a slot holder).
  void Expire(int64_t nowMs, TRelayOutput& out);
  // The host removes the player on the slot: its connection is closed and
  // the slot freed. No-op for a slot nobody connected holds.
  void Kick(int slot, TRelayOutput& out);
  // When Expire next has something to do; none while no connection can expire.
  std::optional<int64_t> NextExpiryMs() const;

  TRelayOutput Connect(TConnectionId id, std::string_view address, uint16_t port, int64_t nowMs);
  TRelayOutput Read(TConnectionId id, std::string_view bytes, int64_t nowMs);
  TRelayOutput Disconnect(TConnectionId id);
  TRelayOutput Expire(int64_t nowMs);
  TRelayOutput Kick(int slot);

  // Announced in every handshake from now on (cp1251, bare file name).
  void SetMapName(std::string name) { FMapName = std::move(name); }
  const std::string& MapName() const { return FMapName; }

  // Every slot free again, whoever holds one; the server window does this as it opens.
  void ResetSlots() { FSlots.fill(0); }
  const TSlotTable& Slots() const { return FSlots; }

  std::size_t ConnectionCount() const { return FConnections.size(); }
  // The slot a connection holds (0 for none), or none for an unknown id.
  std::optional<int> SlotOf(TConnectionId id) const;

private:
  struct TConnection {
    TConnectionId Id;
    std::string Address;  // the peer's IPv4 address
    uint16_t Port;
    int Slot;             // the slot held and told of, freed on close; 0 = none
    int LeftSlot;         // the slot last given back by a leave line, for the log; 0 = none
    TFramer Framer;
    TTokenBucket Lines;   // its own relayed lines
    TTokenBucket Messages;  // every whole message it sends
    TTokenBucket Bytes;     // every byte it sends
    int64_t LastActiveMs;   // its last relayable line, or its connect
    int64_t OverrunSinceMs; // the start of the window its refusals are counted in
    int64_t RefusedMessages;
    int64_t RefusedBytes;
  };

  TConnection* Find(TConnectionId id);
  std::size_t CountFrom(std::string_view address) const;
  int SlotsFrom(std::string_view address) const;
  int64_t IdleLimitMs(const TConnection& c) const;
  // Charges a refusal; true when the connection has now overrun its budget.
  bool Overran(TConnection& c, int64_t messages, int64_t bytes, int64_t nowMs);
  void HandleMessage(TConnection& from, std::string&& message, int64_t nowMs, TRelayOutput& out);
  void Forget(std::vector<TConnection>::iterator it, const char* why, TRelayOutput& out,
              const std::string& detail = {});

  TRelayLimits FLimits;
  TTokenBucket FAllLines;  // relayed lines of every connection together
  TSlotTable FSlots;
  std::string FMapName = "default.map";
  std::vector<TConnection> FConnections;  // in accept order
};

// "Всего игроков: " and the count, UTF-8, for the window, in the program's language.
std::string PlayerCountLine(int count);
