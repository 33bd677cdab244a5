/*
 * Serves each fleet connection from a TFakePeer owned by TFakeNet, so the peer's record outlives
 * the link. Receive serves Inbox first, then the endless Flood until FloodCap, then end-of-stream
 * once Ended holds. Wait moves the fake clock to the nearest deadline, quit time or scheduled
 * event, firing events and checking readability again. Counters that reset at each send and each
 * wait yield the MaxReadPerSend and MaxReadPerPass peaks the tests check.
 */
#include "tests/bots/fleet/FakeNet.h"

#include <algorithm>
#include <cstring>

namespace {

class TFakeLink final : public TBotLink {
public:
  TFakeLink(TFakePeer& peer, TFleetClock& clock) : FPeer(peer), FClock(clock) {}
  ~TFakeLink() override { FPeer.Closed = true; }

  std::optional<std::size_t> SendSome(std::string_view bytes) override {
    // A broken peer records nothing and reports failure.
    if (FPeer.Broken) return std::nullopt;
    FPeer.Sent.push_back({FClock.NowMs(), std::string(bytes)});
    // Folding before the reset keeps the peak read between two sends.
    FPeer.MaxReadPerSend = std::max(FPeer.MaxReadPerSend, FPeer.ReadSinceSend);
    FPeer.ReadSinceSend = 0;
    return bytes.size();
  }

  std::optional<std::size_t> Receive(std::span<char> buffer) override {
    std::size_t got = 0;
    if (!FPeer.Inbox.empty()) {
      got = std::min(buffer.size(), FPeer.Inbox.size());
      std::memcpy(buffer.data(), FPeer.Inbox.data(), got);
      FPeer.Inbox.erase(0, got);
    } else if (!FPeer.Flood.empty() && FPeer.Read < TFakePeer::FloodCap) {
      // The flood fills the whole buffer, wrapping FloodAt: Flood "ab", FloodAt 1 and a buffer of
      // 3 give "bab" and FloodAt 0.
      for (; got < buffer.size(); ++got) {
        buffer[got] = FPeer.Flood[FPeer.FloodAt];
        FPeer.FloodAt = (FPeer.FloodAt + 1) % FPeer.Flood.size();
      }
    } else if (FPeer.Ended()) {
      return std::nullopt;
    }
    FPeer.Read += got;
    FPeer.ReadSinceWait += got;
    FPeer.ReadSinceSend += got;
    return got;
  }

  void ShutdownWrite() override { FPeer.Shut = true; }
  uint16_t LocalPort() const override { return FPeer.LocalPort; }
  const TFakePeer& Peer() const { return FPeer; }

private:
  TFakePeer& FPeer;
  TFleetClock& FClock;
};

}  // namespace

bool TFakePeer::Ended() const {
  if (!Inbox.empty()) return false;
  if (!Flood.empty()) return Read >= FloodCap;
  return Closes || (Shut && ClosesOnShutdown);
}

TFakePeer& TFakeNet::Accept() {
  FPeers.push_back(std::make_unique<TFakePeer>());
  // Ports as the system would give them: one of its own for each connection.
  FPeers.back()->LocalPort = static_cast<uint16_t>(40001 + FPeers.size());
  return *FPeers.back();
}

TFakePeer& TFakeNet::AcceptChannel() {
  FChannels.push_back(std::make_unique<TFakePeer>());
  return *FChannels.back();
}

std::unique_ptr<TBotLink> TFakeNet::Connect(uint32_t, uint16_t port, int, std::string* error) {
  if (port == ChannelPort) {
    // The attempt is counted before any refusal, so ChannelConnects includes refused ones.
    const std::size_t i = static_cast<std::size_t>(ChannelConnects++);
    if (i >= FChannels.size() && !NoChannels) AcceptChannel();
    if (i >= FChannels.size()) {
      *error = "Connection refused";
      return nullptr;
    }
    return std::make_unique<TFakeLink>(*FChannels[i], *this);
  }
  const std::size_t i = FConnected++;
  if (i >= FPeers.size() || !FPeers[i]) {
    *error = "Connection refused";
    return nullptr;
  }
  return std::make_unique<TFakeLink>(*FPeers[i], *this);
}

TWake TFakeNet::Wait(std::span<TBotLink* const> links, int timeoutMs) {
  ++Waits;
  for (auto* peers : {&FPeers, &FChannels}) {
    for (auto& peer : *peers) {
      if (!peer) continue;
      peer->MaxReadPerPass = std::max(peer->MaxReadPerPass, peer->ReadSinceWait);
      peer->ReadSinceWait = 0;
    }
  }
  if (FailWaits || FNow > HorizonMs || Waits > MaxWaits) return TWake::Failed;
  const int64_t deadline = FNow + timeoutMs;
  for (;;) {
    // Only one wait reports the quit; QuitWait remembers which.
    if (QuitAtMs && FNow >= *QuitAtMs && !QuitWait) {
      QuitWait = Waits;
      return TWake::Quit;
    }
    bool readable = false;
    for (TBotLink* link : links) readable = readable || dynamic_cast<TFakeLink&>(*link).Peer().Readable();
    if (readable) {
      // A readable pass costs PassMs, so a flood still moves the clock.
      FNow += PassMs;
      return TWake::Ready;
    }
    int64_t next = deadline;
    if (QuitAtMs && !QuitWait) next = std::min(next, *QuitAtMs);
    if (!FEvents.empty()) next = std::min(next, FEvents.begin()->first);
    // The clock jumps to the earliest of deadline, quit and next event, and never goes back.
    FNow = std::max(FNow, next);
    if (!FEvents.empty() && FEvents.begin()->first <= FNow) {
      auto act = std::move(FEvents.begin()->second);
      FEvents.erase(FEvents.begin());
      // An event may fill an Inbox or set up the quit, so the loop looks again before returning.
      act();
      continue;
    }
    if (QuitAtMs && FNow >= *QuitAtMs && !QuitWait) continue;
    // A late wake-up is keyed by this wait's deadline: Oversleep[300] = 330 ends a wait due at 300
    // at 330.
    const auto late = Oversleep.find(deadline);
    if (late != Oversleep.end()) FNow = late->second;
    return TWake::Ready;
  }
}
