#pragma once
// The fleet's way to the server: opening the bots' connections and waiting
// on them together with the request to quit. Handed in, so tests play the
// server without sockets.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "bots/fleet/BotLink.h"

enum class TWake {
  Ready,   // a connection has something to read, or the time is up
  Quit,    // SIGINT or SIGTERM (or the test's stand-in)
  Failed,  // waiting itself failed
};

class TFleetNet {
public:
  virtual ~TFleetNet() = default;
  // A connection to the IPv4 `address` (host order) and `port`, waiting at
  // most timeoutMs; none with the reason in `error`.
  virtual std::unique_ptr<TBotLink> Connect(uint32_t address, uint16_t port, int timeoutMs, std::string* error) = 0;
  // Waits at most timeoutMs for one of `links` (each made by Connect here)
  // to have bytes or an end to read, or for a quit request. Each request is
  // reported once.
  virtual TWake Wait(std::span<TBotLink* const> links, int timeoutMs) = 0;
};
