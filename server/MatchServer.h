#pragma once
// The match channel's sockets (docs/match-channel.md): a thin shell that
// tells TMatchRoster of each channel's opening, lines and closing, and of the
// relay's slot holders and state lines, and carries out what it answers.
//
// Built as the relay's shell is: plain non-blocking sockets in an epoll set
// of the channel's own under one notifier, so open channels cost the relay's
// wake-ups nothing. A channel's lines (chats, names, rows, kills) wait for
// the next tick and leave together in one send(): a send a tick at most, not
// one per line, at the price of up to TickMs for the reader. Pings and pongs,
// which the other end times, the welcome and a closing channel's last lines
// leave at the end of the wake-up, with whatever waited before them. Write
// notifications come only while a channel has bytes the kernel would not
// take. Every buffer is bounded.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "protocol/MatchCutter.h"
#include "server/EpollSockets.h"
#include "server/MatchRoster.h"
#include "server/Outbox.h"
#include "server/RelayCore.h"

struct TMatchServerLimits {
  std::size_t MaxChannels = 32;        // open channels in all; a newcomer beyond is closed at once
  std::size_t MaxPerAddress = 16;      // ...and one beyond this many from its address
  std::size_t MaxUnsent = 64 * 1024;   // bytes a channel's socket has not taken (its outbox); more closes it
  int KernelSendBuffer = 16 * 1024;    // bytes, asked of the kernel per channel (Linux doubles it)
  int64_t ReadPerWake = 4096;          // bytes taken from one channel per wake-up
  int TickMs = 250;                    // how often the roster's clock-driven work runs and lines leave (only while needed)
  int64_t CloseWaitMs = 2000;          // a closing channel's last line gets this long to leave
};

class TMatchServer : public QObject {
  Q_OBJECT
public:
  explicit TMatchServer(TMatchRoster& roster, TMatchServerLimits limits = {}, QObject* parent = nullptr);
  ~TMatchServer() override;  // open channels hear "close shutdown"

  // All local IPv4 addresses. False with a reason when the port cannot be had;
  // the roster then goes on without channels (kicks and rounds still work).
  bool Listen(quint16 port, QString* error);
  quint16 Port() const { return FListener.Port(); }  // 0 while not listening

  // The clock every roster call is given, in ms.
  int64_t NowMs() const { return FClock.elapsed(); }

  // The relay's slot holders and relayed state lines, for the roster.
  void RelaySlots(const TRelayOutput& out);
  // The host's acts.
  void Kick(int slot);
  void EndRound();
  void ChooseMap(const std::string& map);  // UTF-8 bare file name

  const TMatchRoster& Roster() const { return FRoster; }
  std::size_t ChannelCount() const { return FChannels.size(); }  // closing ones included
  std::size_t LargestUnsent() const;  // the most bytes one channel has waiting here
  bool Ticking() const { return FTicker.isActive(); }

  std::function<void(const std::string&)> FOnLog;        // one line per event, UTF-8
  std::function<void(int)> FOnCloseSlot;                 // close the slot's relay connection
  std::function<void(const std::string&)> FOnRoundMap;  // a round begins on this map (UTF-8)
  std::function<void()> FOnRowsChanged;                  // the scoreboard changed

private:
  struct TChannel {
    TChannel(int fd, uint32_t address, std::size_t maxUnsent) : Fd(fd), Address(address), Unsent(maxUnsent) {}
    int Fd = -1;
    uint32_t Address = 0;  // host order
    TMatchCutter Cutter;
    TOutbox Unsent;         // lines waiting for the tick, and what the kernel would not take
    bool Queued = false;    // in FQueued
    bool Due = false;       // its outbox leaves at the end of this wake-up, not at the tick
    bool Watching = false;  // for writability: the kernel would not take all
    bool Closing = false;   // its last line is leaving; nothing more is taken in or sent
    int64_t ClosingSinceMs = 0;
    bool Failed = false;    // it does not read, or a send failed; dropped once the current output is out
  };

  void EpollReady();  // the notifier: handles what the epoll set reports
  void Accept();
  void Read(TChannelId id);
  void PeerClosed(TChannelId id);
  void Tick();
  void TickWhileNeeded();  // starts or stops FTicker
  // Carries out the roster's answer; channels that failed meanwhile are
  // dropped after the outermost answer, in turn.
  void Carry(const TRosterOutput& out);
  // A whole line into the channel's outbox, to leave at the next tick, or
  // at the end of the wake-up when `now`.
  void Send(TChannelId id, std::string_view line, bool now = false);
  // Every entry point ends with this: the queued outboxes that are due, or
  // with `all` (the tick) every queued one, go to their sockets. Nothing
  // while an answer is being carried out.
  void SendQueued(bool all = false);
  // Gives the socket what it will take of the outbox, and closes the sending
  // side of a closing channel once it is empty; false when the peer is gone.
  bool Offer(TChannelId id, TChannel& channel);
  void Fail(TChannelId id, TChannel& channel);
  void MakeDue(TChannel& channel);  // these two keep FDueCount
  void NotDue(TChannel& channel);
  // The last line has been queued: let it leave, then close.
  void CloseGently(TChannelId id);
  // A closing channel's last bytes have all been acknowledged.
  static bool Delivered(const TChannel& channel);
  // Closes at once and forgets the channel; the roster is told separately.
  void Drop(TChannelId id);
  void Log(const std::string& line);
  std::size_t CountFrom(uint32_t address) const;

  TMatchRoster& FRoster;
  TMatchServerLimits FLimits;
  TEpollListener FListener;
  std::map<TChannelId, TChannel> FChannels;
  TChannelId FNextId = 1;  // TEpollListener::ListenTag is 0
  std::vector<TChannelId> FQueued;  // channels with lines waiting, in the order queued
  std::size_t FDueCount = 0;  // queued channels with Due set
  std::vector<TChannelId> FFailed;
  int FCarrying = 0;  // depth of Carry calls
  std::vector<char> FReadBuffer;  // ReadPerWake bytes
  QElapsedTimer FClock;
  QTimer FTicker;
};
