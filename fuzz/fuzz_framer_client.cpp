// The client's side of the wire: whatever a server sends, cut anywhere, goes
// through the client framer into the client core, as the game window does it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "client/net/ServerFound.h"
#include "gameclient/GameClient.h"
#include "world/Bullets.h"
#include "platform/FileNames.h"
#include "protocol/Framer.h"
#include "protocol/Messages.h"

namespace {

bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i++]);
    int more = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (more < 0) return false;
    for (; more > 0; --more, ++i)
      if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// One client for the whole run, like the game's: state carries over between inputs.
TGameClient& Client() {
  static TClientLink link;  // sends nowhere
  static TGameClient* client = [] {
    auto* c = new TGameClient(TGameClientSetup{}, link);
    c->ChooseTeam(TeamCounterTerrorists);
    c->World().FPassable.FillSquare(0, 0, TGrid::Columns, 1);  // bullets fly everywhere
    return c;
  }();
  return *client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  TGameClient& client = Client();
  TWorld& world = client.World();
  TFramer framer(TFramerRole::Client);
  // Each input a connection of its own: a client not yet playing takes its handshake.
  client.Connecting();

  while (in.remaining_bytes() > 0) {
    const std::string chunk = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 300));
    for (const std::string& m : framer.Feed(chunk)) {
      const bool handshake = KindOfServerMessage(m) == TMessageKind::Handshake;
      fuzzcheck::CheckMessage(m, handshake ? 4 : 8);
      if (handshake) {
        if (const auto h = ParseHandshake(m)) FUZZ_CHECK(h->Slot >= 0 && h->Slot <= MaxSlot);
      }
      const TReceived received = client.Receive(m);
      const auto parsed = handshake ? ParseHandshake(m) : std::nullopt;
      if (received == TReceived::Refused) FUZZ_CHECK(parsed && parsed->Slot == 0);
      if (received == TReceived::Handshake) {
        FUZZ_CHECK(parsed && parsed->Slot > 0);
        // The lobby hands these straight to Qt widgets.
        const TServerFound found = ServerFoundTexts(*client.Handshake());
        FUZZ_CHECK(IsUtf8(found.Status));
        for (const std::string& line : found.Lines) FUZZ_CHECK(IsUtf8(line));
      }

      FUZZ_CHECK(world.FMySlot <= MaxSlot);
      FUZZ_CHECK(world.FMapName.empty() || IsBareFileName(world.FMapName));
      FUZZ_CHECK(world.FAmmo <= 100);
    }
    FUZZ_CHECK(framer.Buffered() <= MaxMessage);
  }

  // Bullets made from hostile positions: one tick must keep them on the grid.
  PoletPuli(world);
  for (int i = 1; i <= MaxBulletSlot; ++i) {
    const TBullet& b = world.Bullets[i];
    if (b.Free) continue;
    FUZZ_CHECK(b.X >= 0 && b.X < TGrid::Columns && b.Y >= 0 && b.Y < TGrid::Rows);
  }
  return 0;
}
