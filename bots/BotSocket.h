#pragma once
// The fleet's system side in BotDorvex: the bots' TCP connections over plain
// POSIX sockets (non-blocking once connected, Nagle's delay off so each state
// line goes out at once), poll together with the quit signal, and the
// monotonic clock.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bots/fleet/BotLink.h"
#include "bots/fleet/FleetClock.h"
#include "bots/fleet/FleetNet.h"

class TSocketLink final : public TBotLink {
public:
  explicit TSocketLink(int fd) : FFd(fd) {}
  ~TSocketLink() override;
  TSocketLink(const TSocketLink&) = delete;
  TSocketLink& operator=(const TSocketLink&) = delete;

  std::optional<std::size_t> SendSome(std::string_view bytes) override;
  std::optional<std::size_t> Receive(std::span<char> buffer) override;
  void ShutdownWrite() override;
  uint16_t LocalPort() const override;
  int Fd() const { return FFd; }

private:
  int FFd;
};

class TSocketNet final : public TFleetNet {
public:
  // quitFd: the read end of CatchQuitSignals() (platform/QuitSignals.h).
  explicit TSocketNet(int quitFd) : FQuitFd(quitFd) {}

  std::unique_ptr<TBotLink> Connect(uint32_t address, uint16_t port, int timeoutMs, std::string* error) override;
  // The links must be TSocketLinks, as Connect makes them.
  TWake Wait(std::span<TBotLink* const> links, int timeoutMs) override;

private:
  int FQuitFd;
};

class TMonotonicClock final : public TFleetClock {
public:
  int64_t NowMs() override;
};
