/*
 * Joins the roster and the relay through their callbacks. All three objects are captured by
 * reference, so each must outlive the links.
 */
#include "server/MatchLink.h"

#include "platform/Cp1251.h"
#include "server/MatchServer.h"
#include "server/RelayServer.h"

void LinkMatchToRelay(TMatchServer& match, TRelayServer& relay, TRelayCore& core) {
  relay.FOnSlots = [&match](const TRelayOutput& out) { match.RelaySlots(out); };
  match.FOnCloseSlot = [&relay](int slot) { relay.Kick(slot); };
  // The roster speaks UTF-8; the relay's handshake carries cp1251.
  match.FOnRoundMap = [&core](const std::string& map) { core.SetMapName(Utf8ToCp1251(map)); };
}
