#include "client/net/ClientConnection.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/DottedAddress.h"
#include "platform/Reporter.h"

namespace {

// Only what happens before the connection is made.
TConnectFailure FailureOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return TConnectFailure::Refused;
    case QAbstractSocket::NetworkError:  // no route to the host or its network
    case QAbstractSocket::SocketTimeoutError: return TConnectFailure::NoAnswer;
    default: return TConnectFailure::Other;
  }
}

}  // namespace

TClientConnection::TClientConnection(TWorld& world, TErrorReporter& reporter, QObject* parent)
    : QObject(parent), FWorld(world), FReporter(reporter) {
  FClock.start();
  FAttemptTimer.setSingleShot(true);
  FAttemptTimer.setInterval(ConnectTimeoutMs);
  connect(&FAttemptTimer, &QTimer::timeout, this, &TClientConnection::AttemptTimedOut);
}

bool TClientConnection::Active() const {
  return FSocket && FSocket->state() == QAbstractSocket::ConnectedState;
}

std::optional<TClientConnection::TEnds> TClientConnection::Ends() const {
  if (!Active()) return std::nullopt;
  return TEnds{FSocket->peerAddress(), FSocket->peerPort(), FSocket->localPort()};
}

void TClientConnection::MakeInactive() {
  FAttemptTimer.stop();
  if (!FSocket) return;
  // Cut loose first, so nothing more from this socket is ever applied.
  FSocket->disconnect(this);
  FSocket->abort();
  FSocket->deleteLater();
  FSocket = nullptr;
}

void TClientConnection::Failed(TConnectFailure failure) {
  if (FLobby) FLobby->ConnectFailed(failure);
}

void TClientConnection::Connect(const std::string& address, std::optional<quint16> port) {
  MakeInactive();
  FFramer = TFramer(TFramerRole::Client);
  const std::optional<uint32_t> host = ParseDottedIPv4(address);
  if (!host) {
    Failed(TConnectFailure::NotAnAddress);
    return;
  }

  auto* socket = new QTcpSocket(this);
  socket->setReadBufferSize(ReadBufferSize);
  connect(socket, &QTcpSocket::readyRead, this, &TClientConnection::ClientSocket1Read);
  connect(socket, &QTcpSocket::errorOccurred, this, &TClientConnection::ClientSocket1Error);
  connect(socket, &QTcpSocket::connected, this, [this] { FAttemptTimer.stop(); });
  FSocket = socket;
  FAttemptTimer.start();
  socket->connectToHost(QHostAddress(*host), port.value_or(FPort));
}

void TClientConnection::ClientSocket1Read() {
  if (!FSocket) return;
  const QByteArray bytes = FSocket->readAll();
  const std::string_view read(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  for (const std::string& message : FFramer.Feed(read, FClock.elapsed())) {
    if (HandleServerMessage(FWorld, message, FLobby) == TServerMessageResult::Overloaded) {
      MakeInactive();
      FReporter.ShowMessage("Сервер перегружен");
      return;
    }
  }
  if (FOnRead) FOnRead();
}

void TClientConnection::ClientSocket1Error(QAbstractSocket::SocketError error) {
  // No message box and nothing retried; the lobby keeps Connect enabled and
  // hears why only when the connection was never made.
  const bool attempting = FAttemptTimer.isActive();
  MakeInactive();
  if (attempting) Failed(FailureOf(error));
}

void TClientConnection::AttemptTimedOut() {
  MakeInactive();
  Failed(TConnectFailure::NoAnswer);
}

void TClientConnection::SendText(std::string_view text) {
  if (!Active() || FSocket->bytesToWrite() > MaxUnsent) return;
  FSocket->write(text.data(), static_cast<qint64>(text.size()));
}

void TClientConnection::SendToDisconnect() {
  if (!Active()) return;
  const std::string line = BuildLeaveLine(FWorld.FMySlot);
  FSocket->write(line.data(), static_cast<qint64>(line.size()));
  // Push it out now: the program may end before the event loop runs again.
  FSocket->flush();
  QTcpSocket* socket = FSocket;
  FSocket->disconnect(this);
  FSocket = nullptr;
  socket->disconnectFromHost();
  if (socket->state() != QAbstractSocket::UnconnectedState) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  } else {
    socket->deleteLater();
  }
}
