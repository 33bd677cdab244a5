#pragma once
// Why a Connect from the lobby came to nothing. The lobby words it, naming
// the host and port tried.
#include "client/net/ServerAddress.h"

enum class TConnectFailure {
  NotAnAddress,  // empty, or neither a dotted IPv4 address nor a host name: nothing was tried
  BadPort,       // the port after the colon is not 1..65535: nothing was tried
  IPv6,          // an IPv6 address: nothing was tried
  UnknownHost,   // the name has no IPv4 address, or its look-up took too long
  Refused,       // the host answered, but nothing listens on the port
  NoAnswer,      // no answer in time, or no way to the host
  Other,         // any other error before the connection was made
};

// The address field's fault as the lobby tells it.
TConnectFailure FailureOf(TAddressFault fault);
