#include "server/RelayServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
const char* const IdProperty = "dorvexConnectionId";
}

TRelayServer::TRelayServer(TRelayCore& core, QObject* parent)
    : QObject(parent), FCore(core), FServer(new QTcpServer(this)) {
  FClock.start();
  connect(FServer, &QTcpServer::newConnection, this, &TRelayServer::ServerSocket1ClientConnect);
}

bool TRelayServer::Listen(quint16 port, QString* error) {
  if (FServer->listen(QHostAddress::AnyIPv4, port)) return true;
  if (error) *error = FServer->errorString();
  return false;
}

quint16 TRelayServer::Port() const { return FServer->serverPort(); }

TConnectionId TRelayServer::IdOf(QTcpSocket* socket) const {
  return socket->property(IdProperty).toULongLong();
}

void TRelayServer::ServerSocket1ClientConnect() {
  while (QTcpSocket* socket = FServer->nextPendingConnection()) {
    const TConnectionId id = FNextId++;
    socket->setProperty(IdProperty, QVariant::fromValue<qulonglong>(id));
    socket->setReadBufferSize(ReadBufferSize);
    // Without it Nagle holds a relayed line until the previous one is acked,
    // up to the peer's 40 ms delayed ack.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const std::string peer =
        (socket->peerAddress().toString() + ":" + QString::number(socket->peerPort())).toStdString();
    const TRelayOutput out = FCore.Connect(id, peer, FClock.elapsed());
    bool accepted = true;
    for (TConnectionId closed : out.Close) accepted = accepted && closed != id;
    if (!accepted) {
      if (FOnLog)
        for (const auto& line : out.Log) FOnLog(line);
      socket->abort();
      socket->deleteLater();
      continue;
    }
    FSockets.insert(id, socket);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ServerSocket1ClientRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this,
            [this, socket] { ServerSocket1ClientDisconnect(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { ServerSocket1ClientError(socket); });
    Apply(out);
  }
}

void TRelayServer::ServerSocket1ClientRead(QTcpSocket* socket) {
  const QByteArray bytes = socket->readAll();
  if (bytes.isEmpty()) return;
  Apply(FCore.Read(IdOf(socket), std::string_view(bytes.constData(), bytes.size()), FClock.elapsed()));
}

void TRelayServer::ServerSocket1ClientDisconnect(QTcpSocket* socket) {
  const TConnectionId id = IdOf(socket);
  if (!FSockets.remove(id)) return;
  Apply(FCore.Disconnect(id));
  socket->deleteLater();
}

void TRelayServer::ServerSocket1ClientError(QTcpSocket*) {
  // Absorbed: a broken connection ends in its disconnect event.
}

void TRelayServer::Apply(const TRelayOutput& out) {
  for (const TSend& send : out.Sends) {
    QTcpSocket* socket = FSockets.value(send.To, nullptr);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) continue;
    // A peer that cannot keep up loses lines; the others are not held back.
    if (socket->bytesToWrite() > MaxUnsent) continue;
    socket->write(send.Bytes.data(), static_cast<qint64>(send.Bytes.size()));
    // Hand it to the kernel now rather than on a later write notification:
    // one system call instead of an extra event-loop round per peer.
    socket->flush();
  }
  for (TConnectionId id : out.Close)
    if (QTcpSocket* socket = FSockets.value(id, nullptr)) socket->abort();
  if (FOnLog)
    for (const auto& line : out.Log) FOnLog(line);
  if (out.PlayerCount && FOnPlayerCount) FOnPlayerCount(*out.PlayerCount);
}
