#pragma once
// A scripted server for the fleet: connections that deliver what a test puts
// in them, a clock that moves only while the fleet waits (and a millisecond
// for each pass with bytes to read), and a quit request at a chosen time.
// Connections to the match channel's port are served apart. What the fleet
// does to each connection is recorded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bots/fleet/FleetClock.h"
#include "bots/fleet/FleetNet.h"
#include "protocol/Limits.h"
#include "protocol/MatchLimits.h"

// The server's end of one connection.
struct TFakePeer {
  // What the server does.
  std::string Inbox;              // sent, not read by the bot yet
  std::string Flood;              // after Inbox, sent again and again without end
  bool Closes = false;            // closes its side once Inbox is read
  bool ClosesOnShutdown = true;   // closes its side once the bot has ended its own
  bool Broken = false;            // every send fails
  uint16_t LocalPort = 0;         // the bot's end, as its link tells it

  // What the fleet did.
  struct TSent {
    int64_t AtMs;
    std::string Bytes;
  };
  std::vector<TSent> Sent;
  bool Shut = false;
  bool Closed = false;
  std::size_t Read = 0;            // bytes read in all
  std::size_t MaxReadPerPass = 0;  // the most read between two waits
  std::size_t MaxReadPerSend = 0;  // the most read between two sends: per beat

  // A flood that is never stopped ends here, so a fleet that never stops
  // reading fails its test instead of hanging it.
  static constexpr std::size_t FloodCap = 16 << 20;
  std::size_t FloodAt = 0;
  std::size_t ReadSinceWait = 0;
  std::size_t ReadSinceSend = 0;

  bool Ended() const;
  bool Readable() const { return !Inbox.empty() || Ended() || (!Flood.empty() && Read < FloodCap); }
};

class TFakeNet : public TFleetNet, public TFleetClock {
public:
  // A pass that finds bytes waiting costs this much time.
  static constexpr int PassMs = 1;
  // Past either, every wait fails: a fleet that never ends its run fails its
  // test instead of hanging it.
  static constexpr int64_t HorizonMs = 600000;
  static constexpr int MaxWaits = 1000000;

  // Where the fleet finds the match channel with its default options.
  static constexpr uint16_t ChannelPort = DefaultPort + MatchPortOffset;

  // The server end of the fleet's next connection.
  TFakePeer& Accept();
  // The fleet's next connection is refused.
  void Refuse() { FPeers.push_back(nullptr); }
  TFakePeer& Peer(std::size_t i) { return *FPeers.at(i); }
  // The server end of the fleet's next match channel. Channels beyond those
  // set up here are taken and stay silent, or with NoChannels are refused,
  // as by a server that has none.
  TFakePeer& AcceptChannel();
  TFakePeer& Channel(std::size_t i) { return *FChannels.at(i); }
  bool NoChannels = false;
  int ChannelConnects = 0;  // attempts, refused ones included
  // `act` runs when the clock reaches atMs.
  void At(int64_t atMs, std::function<void()> act) { FEvents.emplace(atMs, std::move(act)); }

  int64_t NowMs() override { return FNow; }
  std::unique_ptr<TBotLink> Connect(uint32_t address, uint16_t port, int timeoutMs, std::string* error) override;
  TWake Wait(std::span<TBotLink* const> links, int timeoutMs) override;

  std::optional<int64_t> QuitAtMs;
  bool FailWaits = false;
  // A wait due to end at the key ends at the value instead: a late wake-up.
  std::map<int64_t, int64_t> Oversleep;
  int Waits = 0;
  std::optional<int> QuitWait;  // Waits when the quit was reported

private:
  int64_t FNow = 0;
  std::vector<std::unique_ptr<TFakePeer>> FPeers;
  std::size_t FConnected = 0;
  std::vector<std::unique_ptr<TFakePeer>> FChannels;
  std::multimap<int64_t, std::function<void()>> FEvents;
};
