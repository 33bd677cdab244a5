#pragma once
// The relay's sockets: a thin Qt shell that forwards connect, read,
// disconnect and error events to TRelayCore and carries out what it returns.
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "server/RelayCore.h"

class QTcpServer;
class QTcpSocket;

class TRelayServer : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 MaxUnsent = 64 * 1024;  // a slower peer misses lines past this
  static constexpr qint64 ReadBufferSize = 4096;

  TRelayServer(TRelayCore& core, QObject* parent = nullptr);

  // All local addresses. False with a reason when the port cannot be had.
  bool Listen(quint16 port, QString* error);
  quint16 Port() const;

  std::function<void(const std::string&)> FOnLog;  // one line per event
  std::function<void(int)> FOnPlayerCount;

private:
  void ServerSocket1ClientConnect();
  void ServerSocket1ClientRead(QTcpSocket* socket);
  void ServerSocket1ClientDisconnect(QTcpSocket* socket);
  void ServerSocket1ClientError(QTcpSocket* socket);
  void Apply(const TRelayOutput& out);
  TConnectionId IdOf(QTcpSocket* socket) const;

  TRelayCore& FCore;
  QTcpServer* FServer;
  QHash<TConnectionId, QTcpSocket*> FSockets;
  TConnectionId FNextId = 1;
  QElapsedTimer FClock;
};
