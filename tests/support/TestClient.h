#pragma once
// A bare protocol client on loopback, for driving the server from tests.
#include <QTcpSocket>

#include <string>
#include <vector>

#include "protocol/Framer.h"
#include "tests/support/HeadlessServer.h"

// One player's connection, seen through the client's framing.
class TTestClient {
public:
  explicit TTestClient(quint16 port);
  void Send(const std::string& bytes);
  // The next message, or empty when none arrives within `ms`.
  std::string Next(int ms = THeadlessServer::WaitMs);
  bool Connected() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
  void Close();

private:
  QTcpSocket FSocket;
  TFramer FFramer{TFramerRole::Client};
  std::vector<std::string> FPending;
};
