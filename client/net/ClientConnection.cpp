#include "client/net/ClientConnection.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

#include <variant>

#include "client/net/ServerAddress.h"
#include "platform/DottedAddress.h"
#include "platform/Reporter.h"

namespace {

// Only what happens before the connection is made.
TConnectFailure SocketFailureOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return TConnectFailure::Refused;
    case QAbstractSocket::NetworkError:  // no route to the host or its network
    case QAbstractSocket::SocketTimeoutError: return TConnectFailure::NoAnswer;
    default: return TConnectFailure::Other;
  }
}

}  // namespace

TClientConnection::TClientConnection(TErrorReporter& reporter, QObject* parent)
    : QObject(parent), FReporter(reporter) {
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
  if (FLookupId >= 0) QHostInfo::abortHostLookup(FLookupId);
  FLookupId = -1;
  if (!FSocket) return;
  // Cut loose first, so nothing more from this socket is ever applied.
  FSocket->disconnect(this);
  FSocket->abort();
  FSocket->deleteLater();
  FSocket = nullptr;
}

void TClientConnection::Failed(TConnectFailure failure) {
  if (FOnFailed) FOnFailed(failure);
}

void TClientConnection::Connect(const std::string& address, std::optional<quint16> port) {
  MakeInactive();
  FFramer = TFramer(TFramerRole::Client);
  if (FOnConnecting) FOnConnecting();
  const auto parsed = ParseServerAddress(address);
  if (const auto* fault = std::get_if<TAddressFault>(&parsed)) {
    FTarget = TTarget{address, port.value_or(FPort)};
    Failed(FailureOf(*fault));
    return;
  }
  const TServerAddress& server = std::get<TServerAddress>(parsed);
  FTarget = TTarget{server.Host, server.Port ? *server.Port : port.value_or(FPort)};
  FAttemptTimer.start();
  if (const std::optional<uint32_t> dotted = ParseDottedIPv4(server.Host)) {
    TryAddress(QHostAddress(*dotted));
    return;
  }
  FLookupId = QHostInfo::lookupHost(QString::fromStdString(server.Host), this,
                                    [this](const QHostInfo& info) { HostLookedUp(info); });
}

void TClientConnection::HostLookedUp(const QHostInfo& info) {
  // An answer for an attempt given up since.
  if (info.lookupId() != FLookupId) return;
  FLookupId = -1;
  for (const QHostAddress& host : info.addresses()) {
    // The relay listens on IPv4 only.
    if (host.protocol() != QAbstractSocket::IPv4Protocol) continue;
    // The connection gets its own wait, as a dotted address would.
    FAttemptTimer.start();
    TryAddress(host);
    return;
  }
  MakeInactive();
  Failed(TConnectFailure::UnknownHost);
}

void TClientConnection::TryAddress(const QHostAddress& host) {
  auto* socket = new QTcpSocket(this);
  socket->setReadBufferSize(ReadBufferSize);
  connect(socket, &QTcpSocket::readyRead, this, &TClientConnection::ClientSocket1Read);
  connect(socket, &QTcpSocket::errorOccurred, this, &TClientConnection::ClientSocket1Error);
  connect(socket, &QTcpSocket::disconnected, this, &TClientConnection::ClientSocket1Disconnected);
  connect(socket, &QTcpSocket::connected, this, [this] { FAttemptTimer.stop(); });
  FSocket = socket;
  socket->connectToHost(host, FTarget.Port);
}

void TClientConnection::ClientSocket1Read() {
  if (!FSocket) return;
  const QByteArray bytes = FSocket->readAll();
  const std::string_view read(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  for (const std::string& message : FFramer.Feed(read, FClock.elapsed())) {
    if (FOnMessage) FOnMessage(message);
    if (!FSocket) return;
  }
  if (FOnRead) FOnRead();
}

void TClientConnection::Overloaded() {
  MakeInactive();
  FReporter.ShowMessage(tr("Сервер перегружен").toStdString());
}

void TClientConnection::ClientSocket1Error(QAbstractSocket::SocketError error) {
  // No message box and nothing retried; the lobby keeps Connect enabled and
  // hears why only when the connection was never made.
  const bool attempting = FAttemptTimer.isActive();
  MakeInactive();
  if (attempting) {
    Failed(SocketFailureOf(error));
  } else if (FOnLost) {
    FOnLost();
  }
}

void TClientConnection::ClientSocket1Disconnected() {
  // A close without an error first; the error path has cut the socket loose.
  MakeInactive();
  if (FOnLost) FOnLost();
}

void TClientConnection::AttemptTimedOut() {
  const bool lookingUp = FLookupId >= 0;
  MakeInactive();
  Failed(lookingUp ? TConnectFailure::UnknownHost : TConnectFailure::NoAnswer);
}

void TClientConnection::SendText(std::string_view text) {
  if (!Active() || FSocket->bytesToWrite() > MaxUnsent) return;
  FSocket->write(text.data(), static_cast<qint64>(text.size()));
}

void TClientConnection::SendToDisconnect(std::string_view leaveLine) {
  if (!Active()) return;
  FSocket->write(leaveLine.data(), static_cast<qint64>(leaveLine.size()));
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
