#pragma once
// The relay: hands out slots 1..MaxSlot and the map name, passes every complete
// state line on to the other connections, frees slots. Plain C++ driven by
// the socket events; it returns what to send, close and show.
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

using TConnectionId = uint64_t;

// [1..MaxSlot]: 1 = given out. Index 0 is unused.
using TSlotTable = std::array<uint8_t, MaxSlot + 1>;

struct TSend {
  TConnectionId To = 0;
  std::string Bytes;
};

struct TRelayOutput {
  std::vector<TSend> Sends;                  // in order
  std::vector<TConnectionId> Close;          // close at once
  std::optional<int> PlayerCount;            // the player-count line changed
  std::vector<std::string> Log;              // one line per event, UTF-8
};

struct TRelayLimits {
  std::size_t MaxConnections = 64;  // a newcomer beyond this is closed at once
  int64_t LinesPerSecond = 50;      // relayed state lines per connection...
  int64_t Burst = 100;              // ...with bursts up to this many
};

class TRelayCore {
public:
  // takenAtStart: slots held by nobody connected, as a table left behind by
  // clients gone long ago; the server starts with none.
  explicit TRelayCore(TRelayLimits limits = {}, const TSlotTable& takenAtStart = {})
      : FLimits(limits), FSlots(takenAtStart) {}

  // nowMs: any monotonic clock in milliseconds; only differences matter.
  TRelayOutput Connect(TConnectionId id, std::string_view peer, int64_t nowMs);
  TRelayOutput Read(TConnectionId id, std::string_view bytes, int64_t nowMs);
  TRelayOutput Disconnect(TConnectionId id);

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
    int Slot;             // the slot held, freed on close; 0 = none
    int Callsign;         // the slot it was told of; it speaks only for this one (0 = none)
    TFramer Framer{TFramerRole::Server};
    int64_t MilliTokens;  // rate-limit allowance, thousandths of a line
    int64_t LastRefillMs;
  };

  TConnection* Find(TConnectionId id);
  bool TakeToken(TConnection& c, int64_t nowMs);
  void HandleMessage(TConnection& from, const std::string& message, int64_t nowMs, TRelayOutput& out);

  TRelayLimits FLimits;
  TSlotTable FSlots;
  std::string FMapName = "default.map";
  std::vector<TConnection> FConnections;  // in accept order
};

// "Всего игроков: " and the count, UTF-8, for the window.
std::string PlayerCountLine(int count);
