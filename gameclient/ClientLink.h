#pragma once
// Where a client core's words go: the relay connection and the match
// channel. Whoever holds the link also feeds the core what arrives on it
// (TGameClient::Receive, MatchReceived): the game window's sockets, a bot
// fleet's connections, or a recording played back. The link as it is sends
// nowhere, which is all a recording needs.
#include <string_view>

class TClientLink {
public:
  virtual ~TClientLink() = default;
  // One whole relay message: a state line (the leave line is the shell's).
  virtual void SendRelay(std::string_view message) { (void)message; }
  // One match channel line, with its LF.
  virtual void SendMatch(std::string_view line) { (void)line; }
  // The match channel is over (the server's close line, or a hello that
  // could not be built): close it; what was sent may still go out.
  virtual void CloseMatch() {}
};
