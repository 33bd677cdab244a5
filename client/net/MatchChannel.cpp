#include "client/net/MatchChannel.h"

#include <QTcpSocket>

#include <utility>

TMatchChannel::TMatchChannel(TGameClient& client, std::function<int64_t()> nowMs, QObject* parent)
    : QObject(parent), FClient(client), FNowMs(std::move(nowMs)) {
  FWelcomeTimer.setSingleShot(true);
  FWelcomeTimer.setInterval(WelcomeTimeoutMs);
  connect(&FWelcomeTimer, &QTimer::timeout, this, &TMatchChannel::Failed);
}

bool TMatchChannel::Active() const { return FSocket && FSocket->state() == QAbstractSocket::ConnectedState; }

void TMatchChannel::Open(const QHostAddress& host, quint16 port) {
  Drop();
  auto* socket = new QTcpSocket(this);
  socket->setReadBufferSize(ReadBufferSize);
  connect(socket, &QTcpSocket::connected, this, &TMatchChannel::Connected);
  connect(socket, &QTcpSocket::readyRead, this, &TMatchChannel::Read);
  connect(socket, &QTcpSocket::errorOccurred, this, &TMatchChannel::Failed);
  connect(socket, &QTcpSocket::disconnected, this, &TMatchChannel::Failed);
  FSocket = socket;
  FWelcomeTimer.start();
  socket->connectToHost(host, port);
}

void TMatchChannel::Connected() { FClient.MatchConnected(FNowMs()); }

void TMatchChannel::Read() {
  if (!FSocket) return;
  const QByteArray bytes = FSocket->readAll();
  // The core's answers come back through Send, and a close line through
  // Close, while it reads.
  const TMatchNews news = FClient.MatchReceived(std::string_view(bytes.constData(), std::size_t(bytes.size())), FNowMs());
  if (FClient.Match().Welcomed()) FWelcomeTimer.stop();
  // Whoever sends a line that long does not speak the channel.
  if (news.Overlong) Failed();
  if (FOnNews) FOnNews(news);
}

void TMatchChannel::Send(std::string_view line) {
  if (!Active()) return;
  if (FSocket->bytesToWrite() + qint64(line.size()) > MaxUnsent) {
    Failed();
    return;
  }
  FSocket->write(line.data(), qint64(line.size()));
}

void TMatchChannel::Close() {
  if (!Active()) {
    Drop();
    return;
  }
  FWelcomeTimer.stop();
  QTcpSocket* socket = FSocket;
  socket->disconnect(this);
  FSocket = nullptr;
  // What is written still goes out (a death, a last chat line).
  socket->disconnectFromHost();
  if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
  else connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void TMatchChannel::Failed() {
  if (!FSocket) return;
  Drop();
  FClient.MatchLost(FNowMs());
}

void TMatchChannel::Drop() {
  FWelcomeTimer.stop();
  if (!FSocket) return;
  // Cut loose first, so nothing more from this socket reaches the core.
  FSocket->disconnect(this);
  FSocket->abort();
  FSocket->deleteLater();
  FSocket = nullptr;
}
