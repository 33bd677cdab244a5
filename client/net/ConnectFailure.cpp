/*
 * Maps a fault in the lobby's address field to the failure the lobby words; only BadPort and IPv6
 * keep their own kind.
 */
#include "client/net/ConnectFailure.h"

TConnectFailure FailureOf(TAddressFault fault) {
  switch (fault) {
    case TAddressFault::BadPort: return TConnectFailure::BadPort;
    case TAddressFault::IPv6: return TConnectFailure::IPv6;
    case TAddressFault::Empty:
    case TAddressFault::BadHost: break;
  }
  // Empty and BadHost both end here as NotAnAddress.
  return TConnectFailure::NotAnAddress;
}
