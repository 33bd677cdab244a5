#include "server/MatchServer.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/DottedAddress.h"
#include "protocol/MatchLines.h"
#include "protocol/MatchReasons.h"

TMatchServer::TMatchServer(TMatchRoster& roster, TMatchServerLimits limits, QObject* parent)
    : QObject(parent), FRoster(roster), FLimits(limits),
      FReadBuffer(std::size_t(std::max<int64_t>(1, FLimits.ReadPerWake))) {
  FClock.start();
  FListener.FOnReady = [this] { EpollReady(); };
  connect(&FTicker, &QTimer::timeout, this, &TMatchServer::Tick);
}

TMatchServer::~TMatchServer() {
  const std::string last = BuildMatchLine(TCloseLine{TCloseCode::Shutdown, ReasonStopping});
  for (auto& [id, channel] : FChannels) {
    // One try, behind what already waits; a socket that takes none of it is
    // not waited for.
    if (!channel.Closing && !channel.Failed && channel.Unsent.Add(last)) SendWaiting(channel.Fd, channel.Unsent);
    close(channel.Fd);
  }
}

bool TMatchServer::Listen(quint16 port, QString* error) { return FListener.Listen(port, error); }

std::size_t TMatchServer::LargestUnsent() const {
  std::size_t most = 0;
  for (const auto& [id, channel] : FChannels) most = std::max(most, channel.Unsent.Size());
  return most;
}

std::size_t TMatchServer::CountFrom(uint32_t address) const {
  return std::size_t(std::count_if(FChannels.begin(), FChannels.end(),
                                   [address](const auto& entry) { return entry.second.Address == address; }));
}

void TMatchServer::EpollReady() {
  FListener.Dispatch([this](TChannelId id, bool writable, bool readable) {
    if (id == TEpollListener::ListenTag) {
      Accept();
      return;
    }
    // An earlier event of this batch may have closed it; ids are never reused.
    const auto it = FChannels.find(id);
    if (writable && it != FChannels.end() && !Offer(id, it->second)) PeerClosed(id);
    if (readable && FChannels.count(id)) Read(id);
  });
  SendQueued();
}

void TMatchServer::Accept() {
  FListener.AcceptWaiting(FLimits.KernelSendBuffer, [this](int fd, const sockaddr_in& peer) {
    const uint32_t address = ntohl(peer.sin_addr.s_addr);
    const char* refusal = nullptr;
    if (FChannels.size() >= FLimits.MaxChannels)
      refusal = "too many channels";
    else if (CountFrom(address) >= FLimits.MaxPerAddress)
      refusal = "too many channels from its address";
    if (refusal) {
      Log("match refused " + FormatDottedIPv4(address) + ": " + refusal);
      close(fd);
      return;
    }
    const TChannelId id = FNextId++;
    if (!FListener.Add(fd, id)) {
      close(fd);
      return;
    }
    FChannels.try_emplace(id, fd, address, FLimits.MaxUnsent);
    Carry(FRoster.ChannelOpened(id, address, NowMs()));
  });
}

void TMatchServer::Read(TChannelId id) {
  auto it = FChannels.find(id);
  if (it == FChannels.end() || it->second.Failed) return;
  const ssize_t got = recv(it->second.Fd, FReadBuffer.data(), FReadBuffer.size(), 0);
  if (got < 0 && TemporarilyUnavailable(errno)) return;
  if (got <= 0) {
    PeerClosed(id);
    return;
  }
  // A closing channel's input is read only to be dropped: closing a socket
  // with input left unread sends a reset, which may overtake the last line.
  if (it->second.Closing) return;
  const std::vector<std::string> lines =
      it->second.Cutter.Feed(std::string_view(FReadBuffer.data(), std::size_t(got)));
  const bool overlong = it->second.Cutter.Overlong();
  for (const std::string& line : lines) {
    Carry(FRoster.ChannelLine(id, line, NowMs()));
    it = FChannels.find(id);
    if (it == FChannels.end() || it->second.Closing || it->second.Failed) return;
  }
  if (!overlong) return;
  Log("match overlong line from " + FormatDottedIPv4(it->second.Address));
  Send(id, BuildMatchLine(TCloseLine{TCloseCode::Overlong, OverlongReason()}));
  CloseGently(id);
  Carry(FRoster.ChannelClosed(id));
}

void TMatchServer::PeerClosed(TChannelId id) {
  const auto it = FChannels.find(id);
  if (it == FChannels.end()) return;
  const bool rosterKnows = !it->second.Closing;
  Drop(id);
  if (rosterKnows) Carry(FRoster.ChannelClosed(id));
}

void TMatchServer::Tick() {
  const int64_t now = NowMs();
  Carry(FRoster.Tick(now));
  SendQueued(true);
  std::vector<TChannelId> done;
  for (const auto& [id, channel] : FChannels)
    if (channel.Closing && (now - channel.ClosingSinceMs >= FLimits.CloseWaitMs || Delivered(channel)))
      done.push_back(id);
  for (TChannelId id : done) Drop(id);
  TickWhileNeeded();
}

void TMatchServer::TickWhileNeeded() {
  // An idle server wakes for nothing: the ticker runs only while there are
  // channels or a round's result is showing.
  const bool needed = !FChannels.empty() || !FRoster.Resting();
  if (needed && !FTicker.isActive()) FTicker.start(FLimits.TickMs);
  if (!needed && FTicker.isActive()) FTicker.stop();
}

void TMatchServer::RelaySlots(const TRelayOutput& out) {
  for (const TSlotHolding& holding : out.Holdings) {
    if (!holding.Held) {
      Carry(FRoster.RelayGone(holding.Slot));
      continue;
    }
    // The relay writes the address itself; one it cannot have written matches no hello.
    const uint32_t address = ParseDottedIPv4(holding.Address).value_or(0);
    Carry(FRoster.RelayHeld(holding.Slot, address, holding.Port));
  }
  const int64_t now = NowMs();
  for (const TSlotReport& report : out.Reports) Carry(FRoster.RelayState(report.Slot, report.Team, report.Health, now));
  SendQueued();
}

void TMatchServer::Kick(int slot) {
  Carry(FRoster.Kick(slot));
  SendQueued();
}

void TMatchServer::EndRound() {
  Carry(FRoster.EndRound(NowMs()));
  SendQueued();
}

void TMatchServer::ChooseMap(const std::string& map) {
  Carry(FRoster.ChooseMap(map, NowMs()));
  SendQueued();
}

void TMatchServer::Carry(const TRosterOutput& out) {
  ++FCarrying;
  for (const TChannelSend& send : out.Sends) Send(send.To, send.Line, send.Now);
  for (TChannelId id : out.Close) CloseGently(id);
  for (const std::string& line : out.Log) Log(line);
  if (FOnCloseSlot)
    for (int slot : out.CloseSlots) FOnCloseSlot(slot);
  if (out.RoundMap && FOnRoundMap) FOnRoundMap(*out.RoundMap);
  if (out.RowsChanged && FOnRowsChanged) FOnRowsChanged();
  if (--FCarrying > 0) return;
  // A channel whose outbox overflowed is closed as if it had gone, once the
  // answer that overflowed it is out.
  while (!FFailed.empty()) {
    const TChannelId id = FFailed.front();
    FFailed.erase(FFailed.begin());
    if (!FChannels.count(id)) continue;
    Drop(id);
    Carry(FRoster.ChannelClosed(id));
  }
  TickWhileNeeded();
}

void TMatchServer::Send(TChannelId id, std::string_view line, bool now) {
  const auto it = FChannels.find(id);
  if (it == FChannels.end() || it->second.Closing || it->second.Failed) return;
  TChannel& channel = it->second;
  // Full with what this wake-up queued, perhaps: what the socket takes now
  // is not counted against the channel.
  if (channel.Unsent.Size() + line.size() > FLimits.MaxUnsent && !Offer(id, channel)) {
    Fail(id, channel);  // the peer is gone: as if its close had been read
    return;
  }
  if (!channel.Unsent.Add(line)) {
    Log("match channel from " + FormatDottedIPv4(channel.Address) + " closed: it does not read");
    Fail(id, channel);
    return;
  }
  if (now) MakeDue(channel);
  if (channel.Queued) return;
  channel.Queued = true;
  FQueued.push_back(id);
}

void TMatchServer::SendQueued(bool all) {
  // Every relay wake-up ends here: with nothing due it must cost nothing.
  if (FCarrying > 0 || (!all && FDueCount == 0)) return;
  // A peer found gone here is news to the roster, whose answer may queue
  // more, behind: the loop takes the list's growth as it goes.
  std::vector<TChannelId> waiting;
  for (std::size_t i = 0; i < FQueued.size(); ++i) {
    const TChannelId id = FQueued[i];
    const auto it = FChannels.find(id);
    if (it == FChannels.end()) continue;
    if (!all && !it->second.Due) {
      waiting.push_back(id);
      continue;
    }
    it->second.Queued = false;
    NotDue(it->second);
    if (!Offer(id, it->second)) PeerClosed(id);
  }
  FQueued = std::move(waiting);
}

void TMatchServer::MakeDue(TChannel& channel) {
  if (channel.Due) return;
  channel.Due = true;
  ++FDueCount;
}

void TMatchServer::NotDue(TChannel& channel) {
  if (!channel.Due) return;
  channel.Due = false;
  --FDueCount;
}

bool TMatchServer::Offer(TChannelId id, TChannel& channel) {
  if (!SendWaiting(channel.Fd, channel.Unsent)) return false;
  const bool full = !channel.Unsent.Empty();
  if (full != channel.Watching) {
    channel.Watching = full;
    FListener.Watch(channel.Fd, id, full);
  }
  if (!full && channel.Closing) shutdown(channel.Fd, SHUT_WR);
  return true;
}

void TMatchServer::Fail(TChannelId id, TChannel& channel) {
  channel.Failed = true;
  FFailed.push_back(id);
}

void TMatchServer::CloseGently(TChannelId id) {
  const auto it = FChannels.find(id);
  if (it == FChannels.end() || it->second.Closing) return;
  it->second.Closing = true;
  it->second.ClosingSinceMs = NowMs();
  MakeDue(it->second);  // its last lines leave at once
  // The sending side closes once the outbox is out (Offer), so the peer
  // reads a FIN after the last line; its own FIN, or CloseWaitMs, ends it.
  if (it->second.Unsent.Empty()) shutdown(it->second.Fd, SHUT_WR);
}

bool TMatchServer::Delivered(const TChannel& channel) {
  // The kernel's count of bytes the peer has not acknowledged: at 0 the last
  // line is in the peer's hands, and a reset can no longer overtake it.
  int inFlight = 0;
  return channel.Unsent.Empty() && ioctl(channel.Fd, SIOCOUTQ, &inFlight) == 0 && inFlight == 0;
}

void TMatchServer::Drop(TChannelId id) {
  const auto it = FChannels.find(id);
  if (it == FChannels.end()) return;
  close(it->second.Fd);  // leaves the epoll set with it
  NotDue(it->second);
  FChannels.erase(it);
  TickWhileNeeded();
}

void TMatchServer::Log(const std::string& line) {
  if (FOnLog) FOnLog(line);
}
