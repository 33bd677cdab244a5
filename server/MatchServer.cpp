#include "server/MatchServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

#include "platform/DottedAddress.h"
#include "protocol/MatchLines.h"

TMatchServer::TMatchServer(TMatchRoster& roster, TMatchServerLimits limits, QObject* parent)
    : QObject(parent), FRoster(roster), FLimits(limits) {
  FClock.start();
  // The roster's rounds and pings run whether or not anyone can connect.
  connect(&FTicker, &QTimer::timeout, this, &TMatchServer::Tick);
  FTicker.start(FLimits.TickMs);
}

TMatchServer::~TMatchServer() {
  const std::string last = BuildMatchLine(TCloseLine{TCloseCode::Shutdown, "the server is stopping"});
  for (auto& [id, channel] : FChannels) {
    channel.Socket->disconnect(this);
    if (!channel.Closing && !channel.Failed) {
      channel.Socket->write(last.data(), qint64(last.size()));
      channel.Socket->flush();
    }
    channel.Socket->abort();
  }
}

bool TMatchServer::Listen(quint16 port, QString* error) {
  if (!FListener) {
    FListener = new QTcpServer(this);
    connect(FListener, &QTcpServer::newConnection, this, &TMatchServer::Accept);
  }
  if (FListener->listen(QHostAddress::AnyIPv4, port)) return true;
  if (error) *error = FListener->errorString();
  return false;
}

quint16 TMatchServer::Port() const { return FListener && FListener->isListening() ? FListener->serverPort() : 0; }

std::size_t TMatchServer::LargestUnsent() const {
  std::size_t most = 0;
  for (const auto& [id, channel] : FChannels) most = std::max(most, std::size_t(channel.Socket->bytesToWrite()));
  return most;
}

std::size_t TMatchServer::CountFrom(uint32_t address) const {
  return std::size_t(std::count_if(FChannels.begin(), FChannels.end(),
                                   [address](const auto& entry) { return entry.second.Address == address; }));
}

void TMatchServer::Accept() {
  // Qt holds at most maxPendingConnections() (30) waiting, so this is bounded.
  while (QTcpSocket* socket = FListener->nextPendingConnection()) {
    const uint32_t address = socket->peerAddress().toIPv4Address();
    const char* refusal = nullptr;
    if (FChannels.size() >= FLimits.MaxChannels)
      refusal = "too many channels";
    else if (CountFrom(address) >= FLimits.MaxPerAddress)
      refusal = "too many channels from its address";
    if (refusal) {
      Log("match refused " + FormatDottedIPv4(address) + ": " + refusal);
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Qt reads no more than this ahead of us, so a flood waits in the kernel.
    socket->setReadBufferSize(FLimits.ReadPerWake);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Small and fixed: left to itself the kernel grows it for a peer that stops reading.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, FLimits.KernelSendBuffer);
    const TChannelId id = FNextId++;
    TChannel& channel = FChannels[id];
    channel.Socket = socket;
    channel.Address = address;
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { PeerClosed(id); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { PeerClosed(id); });
    Carry(FRoster.ChannelOpened(id, address, NowMs()));
  }
}

void TMatchServer::Read(TChannelId id) {
  auto it = FChannels.find(id);
  if (it == FChannels.end() || it->second.Failed) return;
  const QByteArray bytes = it->second.Socket->read(FLimits.ReadPerWake);
  // A closing channel's input is dropped unread, so its close ends in a FIN
  // after the last line rather than a reset that may overtake it.
  if (it->second.Closing) return;
  if (bytes.isEmpty()) return;
  const std::vector<std::string> lines = it->second.Cutter.Feed(std::string_view(bytes.constData(), bytes.size()));
  const bool overlong = it->second.Cutter.Overlong();
  for (const std::string& line : lines) {
    Carry(FRoster.ChannelLine(id, line, NowMs()));
    it = FChannels.find(id);
    if (it == FChannels.end() || it->second.Closing || it->second.Failed) return;
  }
  if (!overlong) return;
  Log("match overlong line from " + FormatDottedIPv4(it->second.Address));
  Send(id, BuildMatchLine(TCloseLine{TCloseCode::Overlong, "a line longer than 512 bytes"}));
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
  std::vector<TChannelId> late;
  for (const auto& [id, channel] : FChannels)
    if (channel.Closing && now - channel.ClosingSinceMs >= FLimits.CloseWaitMs) late.push_back(id);
  for (TChannelId id : late) Drop(id);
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
  if (out.Reports.empty()) return;
  const int64_t now = NowMs();
  for (const TSlotReport& report : out.Reports) Carry(FRoster.RelayState(report.Slot, report.Team, report.Health, now));
}

void TMatchServer::Kick(int slot) { Carry(FRoster.Kick(slot)); }

void TMatchServer::EndRound() { Carry(FRoster.EndRound(NowMs())); }

void TMatchServer::ChooseMap(const std::string& map) { Carry(FRoster.ChooseMap(map, NowMs())); }

void TMatchServer::Carry(const TRosterOutput& out) {
  ++FCarrying;
  for (const TChannelSend& send : out.Sends) Send(send.To, send.Line);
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
}

void TMatchServer::Send(TChannelId id, const std::string& line) {
  const auto it = FChannels.find(id);
  if (it == FChannels.end() || it->second.Closing || it->second.Failed) return;
  QTcpSocket* socket = it->second.Socket;
  if (std::size_t(socket->bytesToWrite()) + line.size() > FLimits.MaxUnsent) {
    it->second.Failed = true;
    FFailed.push_back(id);
    Log("match channel from " + FormatDottedIPv4(it->second.Address) + " closed: it does not read");
    return;
  }
  socket->write(line.data(), qint64(line.size()));
  // Straight to the kernel, so what waits here is only what it would not take.
  socket->flush();
}

void TMatchServer::CloseGently(TChannelId id) {
  const auto it = FChannels.find(id);
  if (it == FChannels.end() || it->second.Closing) return;
  it->second.Closing = true;
  it->second.ClosingSinceMs = NowMs();
  // May report the close at once, which forgets the channel.
  it->second.Socket->disconnectFromHost();
}

void TMatchServer::Drop(TChannelId id) {
  const auto it = FChannels.find(id);
  if (it == FChannels.end()) return;
  QTcpSocket* socket = it->second.Socket;
  FChannels.erase(it);
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void TMatchServer::Log(const std::string& line) {
  if (FOnLog) FOnLog(line);
}
