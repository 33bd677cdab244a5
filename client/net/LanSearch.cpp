#include "client/net/LanSearch.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <cstdlib>

#include "client/net/DiscoveryTargets.h"
#include "platform/LanAddresses.h"
#include "platform/SystemInterfaces.h"
#include "protocol/Discovery.h"

namespace {

// Datagrams read in one go; a flood cannot keep the window from its events.
constexpr int MaxReadsPerEvent = 256;

}  // namespace

TLanSearch::TLanSearch(QObject* parent) : QObject(parent) {
  FListen.setSingleShot(true);
  FListen.setInterval(DiscoveryListenMs);
  connect(&FListen, &QTimer::timeout, this, &TLanSearch::Finish);
}

void TLanSearch::Stop() {
  FListen.stop();
  FRound.reset();
  FDone = nullptr;
  if (FSocket) {
    FSocket->disconnect(this);
    FSocket->abort();
    FSocket->deleteLater();
    FSocket = nullptr;
  }
}

void TLanSearch::Start(const std::vector<uint32_t>& targets, TDone done) {
  Stop();
  FRound.emplace(QRandomGenerator::global()->generate());
  FDone = std::move(done);
  auto* socket = new QUdpSocket(this);
  FSocket = socket;
  connect(socket, &QUdpSocket::readyRead, this, &TLanSearch::ReadAnswers);
  // Qt allows broadcast on every UDP socket it opens (SO_BROADCAST).
  if (socket->bind(QHostAddress::AnyIPv4, 0)) {
    const std::string query = FRound->Query();
    const QByteArray bytes(query.data(), static_cast<qsizetype>(query.size()));
    // A target that cannot be reached (no route, no interface) is skipped.
    for (uint32_t target : targets) socket->writeDatagram(bytes, QHostAddress(target), DiscoveryPort);
  }
  FListen.start();
}

void TLanSearch::ReadAnswers() {
  if (!FSocket || !FRound) return;
  char buffer[DiscoveryDatagramSize + 1];
  for (int i = 0; i < MaxReadsPerEvent && FSocket->hasPendingDatagrams(); ++i) {
    QHostAddress sender;
    // One byte more than a datagram holds: a longer one reads long and is refused.
    const qint64 size = FSocket->readDatagram(buffer, sizeof buffer, &sender);
    if (size < 0) continue;
    bool ipv4 = false;
    const uint32_t from = sender.toIPv4Address(&ipv4);
    if (ipv4) FRound->Accept(std::string_view(buffer, static_cast<std::size_t>(size)), from);
  }
}

void TLanSearch::Finish() {
  ReadAnswers();
  const std::vector<TFoundServer> servers = FRound ? FRound->Servers() : std::vector<TFoundServer>{};
  TDone done = std::move(FDone);
  Stop();
  if (done) done(servers);
}

std::vector<uint32_t> SearchTargetsHere() {
  const char* override = std::getenv(DiscoveryTargetsVariable);
  std::vector<uint32_t> broadcasts;
  if (!override)
    for (const TIPv4& address : BroadcastAddresses(SystemNetInterfaces())) broadcasts.push_back(IPv4Number(address));
  return DiscoveryTargets(override, broadcasts);
}
