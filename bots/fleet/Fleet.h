#pragma once
// The bots of one BotDorvex run: a connection each, the 100 ms beat, the
// handshakes, --team auto's choice, each bot's match channel beside its
// connection, and leaving when told to. The network, the clock and the
// terminal are handed in; nothing here touches a socket.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bots/BotOptions.h"
#include "bots/core/BotClient.h"
#include "bots/core/NavLibrary.h"
#include "gameclient/ClientLink.h"
#include "bots/fleet/BotExit.h"
#include "bots/fleet/BotLink.h"
#include "bots/fleet/FleetClock.h"
#include "bots/fleet/FleetNet.h"
#include "protocol/Framer.h"
#include "world/Ticks.h"

struct TFleetSystem {
  TFleetNet& Net;
  TFleetClock& Clock;
  std::ostream& Out;  // a line per bot that joins, and how many left at the end
  std::ostream& Err;  // what went wrong, each line starting "BotDorvex: "
};

class TFleet {
public:
  static constexpr int ConnectTimeoutMs = 3000;
  static constexpr int HandshakeWaitMs = 5000;
  static constexpr int ListenTicks = TicksPerSecond;  // --team auto: a second of the others' lines before choosing
  static constexpr int LeaveWaitMs = 1000;   // for the server to take the leave lines and close
  // Reading is bounded, so a server that floods a bot can neither keep the
  // loop from the quit request and the beat nor hold a core. One receive per
  // bot and pass, as the relay reads each of its peers once per wake-up and
  // with the same buffer.
  static constexpr std::size_t ReadChunkBytes = 4096;
  // Per bot and beat: seven times what nine other players can send in a beat
  // at MaxMessage bytes a line, and what a relay's backlog for one peer
  // (64 KiB) drains in within half a second. Past it the bot is not read
  // until the next beat, and TCP holds the server back.
  static constexpr std::size_t ReadPerTickBytes = 16 * 1024;
  // What a leaving bot still reads while it waits for the server to close;
  // as much as the relay ever holds for one peer. A server that sends more
  // is not going to close, and the bot closes instead.
  static constexpr std::size_t LeaveDrainBytes = 64 * 1024;
  // The match channel is opened in the middle of the beat, once a bot
  // plays: a server that answers at all answers at once, and one that
  // does not costs the beat this much once a run, as no other bot tries.
  static constexpr int ChannelConnectTimeoutMs = 500;
  // Per bot and beat on its match channel, which carries a few lines a
  // second: one chunk, ten times what a whole scoreboard takes.
  static constexpr std::size_t ChannelReadPerTickBytes = ReadChunkBytes;
  // Round maps that would not load are reported once each, this many at most.
  static constexpr std::size_t MapsReportedMax = 16;

  // baseDir holds maps/.
  TFleet(const TBotOptions& options, std::filesystem::path baseDir, TFleetSystem system);

  // Connects the bots and plays until told to quit or no bot is left.
  TBotExit Run();

private:
  struct TBot;
  // What a bot's client says, onto its connection and its match channel.
  class TSays : public TClientLink {
  public:
    TSays(TFleet& fleet, TBot& bot) : FFleet(fleet), FBot(bot) {}
    void SendRelay(std::string_view message) override;
    void SendMatch(std::string_view line) override;
    void CloseMatch() override;

  private:
    TFleet& FFleet;
    TBot& FBot;
  };

  struct TBot {
    explicit TBot(TFleet& fleet) : Says(fleet, *this) {}
    TBot(const TBot&) = delete;
    TBot& operator=(const TBot&) = delete;

    int Number = 0;                  // 1..count, for the messages
    std::unique_ptr<TBotLink> Link;  // none once it has gone
    TSays Says;                      // the client's link: it outlives nothing here
    std::unique_ptr<TBotClient> Client;
    TFramer Framer{TFramerRole::Client};
    std::string Pending;             // the part of a message the link has not taken yet
    std::size_t ReadLeft = 0;        // bytes it may still read this beat (or while leaving)
    bool Announced = false;
    bool Failed = false;             // a message could not be sent: the connection is broken
    std::unique_ptr<TBotLink> Channel;  // the match channel: none before it opens and once it ends
    std::string ChannelPending;          // as Pending, on the channel
    std::size_t ChannelReadLeft = 0;     // as ReadLeft, on the channel
  };

  bool Connect();
  bool HandshakesOver(int64_t waitedMs);
  void Read(TBot& bot);
  void Tick();
  void ChooseTeams();
  void Report(TBot& bot);
  void Drop(TBot& bot, const std::string& why);
  void OpenChannel(TBot& bot);
  void ReadChannel(TBot& bot);
  // False once the channel has failed and is closed.
  bool SendOnChannel(TBot& bot, std::string_view line);
  void CloseChannel(TBot& bot, const std::string& why);
  // Said once a run: a server without the channel fails every bot alike.
  void NoteNoChannel(const std::string& why);
  void NoteMapRefused(const TMapRefused& refused);
  // The server's close line said why, when it said it.
  std::string ChannelClosedWhy(const TBot& bot) const;
  // Every bot that has a slot sends its leave line; then all close.
  TBotExit Leave();
  int Live() const;
  std::vector<TBotLink*> Readable() const;

  TBotOptions FOptions;
  std::filesystem::path FBaseDir;
  TFleetSystem FSystem;
  TNavLibrary FLibrary;
  // Each bot's client holds a link into its entry: a deque, whose entries
  // never move as bots are added.
  std::deque<TBot> FBots;
  std::array<char, ReadChunkBytes> FBuffer{};
  bool FHandshakesDone = false;
  int FListenLeft = -1;
  int FRefused = 0;
  bool FChannelsOff = false;   // a channel could not be opened: no other bot tries
  bool FNoChannelNoted = false;
  std::set<std::string> FMapsReported;
};
