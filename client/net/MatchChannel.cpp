#include "client/net/MatchChannel.h"

#include <QTcpSocket>

#include <optional>
#include <string_view>
#include <utility>

#include "protocol/MatchLines.h"

TMatchChannel::TMatchChannel(TMatchView& view, std::function<int64_t()> nowMs, QObject* parent)
    : QObject(parent), FView(view), FNowMs(std::move(nowMs)) {
  FWelcomeTimer.setSingleShot(true);
  FWelcomeTimer.setInterval(WelcomeTimeoutMs);
  connect(&FWelcomeTimer, &QTimer::timeout, this, &TMatchChannel::Failed);
}

bool TMatchChannel::Active() const { return FSocket && FSocket->state() == QAbstractSocket::ConnectedState; }

void TMatchChannel::Open(const QHostAddress& host, quint16 port) {
  Drop();
  FCutter = TMatchCutter();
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

void TMatchChannel::Connected() {
  Take(FView.Connected(FNowMs()));
}

void TMatchChannel::Read() {
  if (!FSocket) return;
  const QByteArray bytes = FSocket->readAll();
  for (const std::string& text : FCutter.Feed(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
    const std::optional<TMatchServerLine> line = ParseMatchServerLine(text);
    if (!line) continue;  // a kind of a later version, or nonsense
    Take(FView.Apply(*line, FNowMs()));
    if (!FSocket) return;
  }
  if (FView.Welcomed()) FWelcomeTimer.stop();
  // Whoever sends a line this long does not speak the channel.
  if (FCutter.Overlong()) Failed();
}

void TMatchChannel::Take(const TMatchOutput& output) {
  Send(output.Send);
  if (output.Close) Close();
  if (FOnOutput) FOnOutput(output);
}

void TMatchChannel::Send(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (!Active()) return;
    if (FSocket->bytesToWrite() + qint64(line.size()) > MaxUnsent) {
      Failed();
      return;
    }
    FSocket->write(line.data(), qint64(line.size()));
  }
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
  FView.Lost(FNowMs());
}

void TMatchChannel::Drop() {
  FWelcomeTimer.stop();
  if (!FSocket) return;
  // Cut loose first, so nothing more from this socket reaches the view.
  FSocket->disconnect(this);
  FSocket->abort();
  FSocket->deleteLater();
  FSocket = nullptr;
}
