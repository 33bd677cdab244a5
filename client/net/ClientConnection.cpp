#include "client/net/ClientConnection.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <arpa/inet.h>

#include "platform/Reporter.h"

namespace {

// Four dotted decimal numbers and nothing else: no host names, no spaces.
bool IsDottedIPv4(const std::string& address) {
  in_addr parsed{};
  return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

}  // namespace

TClientConnection::TClientConnection(TWorld& world, TErrorReporter& reporter, QObject* parent)
    : QObject(parent), FWorld(world), FReporter(reporter) {}

bool TClientConnection::Active() const {
  return FSocket && FSocket->state() == QAbstractSocket::ConnectedState;
}

void TClientConnection::MakeInactive() {
  if (!FSocket) return;
  // Cut loose first, so nothing more from this socket is ever applied.
  FSocket->disconnect(this);
  FSocket->abort();
  FSocket->deleteLater();
  FSocket = nullptr;
}

void TClientConnection::Connect(const std::string& address) {
  MakeInactive();
  FFramer = TFramer(TFramerRole::Client);
  if (!IsDottedIPv4(address)) return;

  auto* socket = new QTcpSocket(this);
  socket->setReadBufferSize(ReadBufferSize);
  connect(socket, &QTcpSocket::readyRead, this, &TClientConnection::ClientSocket1Read);
  connect(socket, &QTcpSocket::errorOccurred, this, &TClientConnection::ClientSocket1Error);
  FSocket = socket;
  socket->connectToHost(QHostAddress(QString::fromStdString(address)), FPort);
}

void TClientConnection::ClientSocket1Read() {
  if (!FSocket) return;
  const QByteArray bytes = FSocket->readAll();
  for (const std::string& message : FFramer.Feed(std::string_view(bytes.constData(), bytes.size()))) {
    if (HandleServerMessage(FWorld, message, FLobby) == TServerMessageResult::Overloaded) {
      MakeInactive();
      FReporter.ShowMessage("Сервер перегружен");
      return;
    }
  }
}

void TClientConnection::ClientSocket1Error() {
  // Silent: no message, nothing retried. The lobby keeps Connect enabled.
  MakeInactive();
}

void TClientConnection::SendText(std::string_view text) {
  if (!Active() || FSocket->bytesToWrite() > MaxUnsent) return;
  FSocket->write(text.data(), static_cast<qint64>(text.size()));
}

void TClientConnection::SendToDisconnect() {
  if (!Active()) return;
  const std::string line = BuildLeaveLine(FWorld.FCallsign);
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
