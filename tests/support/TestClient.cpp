/*
 * Connects a blocking QTcpSocket to loopback. Received bytes go through a client-role TFramer, and
 * each complete message is queued in FPending. Next hands out the oldest queued message, reading
 * more only when the queue is empty.
 */
#include "tests/support/TestClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

TTestClient::TTestClient(quint16 port) {
  FSocket.connectToHost("127.0.0.1", port);
  // The outcome is not checked here; Connected() reports it.
  FSocket.waitForConnected(THeadlessServer::WaitMs);
}

void TTestClient::Send(const std::string& bytes) {
  FSocket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  FSocket.flush();
}

std::string TTestClient::Next(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (FPending.empty()) {
    const int left = ms - static_cast<int>(clock.elapsed());
    if (left <= 0) break;
    // Short waits with the event loop turning, so sockets of this process
    // (the client under test) keep moving too.
    QCoreApplication::processEvents();
    // When nothing arrived, it keeps waiting while connected and gives up once the socket has left
    // the connected state.
    if (!FSocket.waitForReadyRead(std::min(left, 10)) && FSocket.bytesAvailable() == 0) {
      if (FSocket.state() != QAbstractSocket::ConnectedState) break;
      continue;
    }
    const QByteArray bytes = FSocket.readAll();
    // One read may complete zero or several messages. A partial frame waits inside the framer.
    for (auto& m : FFramer.Feed(std::string_view(bytes.constData(), bytes.size())))
      FPending.push_back(std::move(m));
  }
  // An empty string covers both a timeout and a closed connection.
  if (FPending.empty()) return {};
  std::string m = FPending.front();
  FPending.erase(FPending.begin());
  return m;
}

void TTestClient::Close() {
  FSocket.disconnectFromHost();
  // disconnectFromHost may close at once, so it waits only when the socket is not yet unconnected.
  if (FSocket.state() != QAbstractSocket::UnconnectedState)
    FSocket.waitForDisconnected(THeadlessServer::WaitMs);
}
