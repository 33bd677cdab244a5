#pragma once
// Why a Connect from the lobby came to nothing, and how the lobby says it.
#include <string>

enum class TConnectFailure {
  NotAnAddress,  // not a dotted IPv4 address: nothing was tried
  Refused,       // the host answered, but nothing listens on the port
  NoAnswer,      // no answer in time, or no way to the host
  Other,         // any other error before the connection was made
};

// The status-line text, UTF-8.
std::string ConnectFailureText(TConnectFailure failure);
