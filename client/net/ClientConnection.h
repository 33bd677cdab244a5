#pragma once
// The client's end of the connection: a thin Qt shell over the framer and
// the message handling. Everything runs on the GUI thread.
#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/LobbyView.h"
#include "protocol/Framer.h"
#include "protocol/Limits.h"

class QTcpSocket;
class TErrorReporter;

class TClientConnection : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 MaxUnsent = 16 * 1024;  // state lines past this are dropped
  static constexpr qint64 ReadBufferSize = 4096;
  // An attempt with no answer by then is given up; a LAN host answers in milliseconds.
  static constexpr int ConnectTimeoutMs = 5000;

  TClientConnection(TWorld& world, TErrorReporter& reporter, QObject* parent = nullptr);

  void SetLobby(TLobbyView* lobby) { FLobby = lobby; }
  void SetPort(quint16 port) { FPort = port; }
  void SetConnectTimeout(int ms) { FAttemptTimer.setInterval(ms); }

  // Drops any connection or attempt, then tries `address`, which must be a
  // dotted IPv4 address as typed, on `port` (else the SetPort one). An
  // address that is not one, or an attempt that fails before the connection
  // is made, is told to the lobby (ConnectFailed); later errors stay silent.
  void Connect(const std::string& address, std::optional<quint16> port = std::nullopt);
  // True only while a connection is established.
  bool Active() const;
  // The connection's two ends while established: the match channel goes to
  // the server's address, and its hello names the local port.
  struct TEnds {
    QHostAddress Server;
    quint16 ServerPort = 0;
    quint16 LocalPort = 0;
  };
  std::optional<TEnds> Ends() const;
  // Hands the text to the socket when connected and not backed up; else drops it.
  void SendText(std::string_view text);
  // When connected: the leave line, then close.
  void SendToDisconnect();

  // After each read's messages are handled: the game window takes the
  // events they noted.
  std::function<void()> FOnRead;

private:
  void ClientSocket1Read();
  void ClientSocket1Error(QAbstractSocket::SocketError error);
  void AttemptTimedOut();
  void MakeInactive();
  void Failed(TConnectFailure failure);

  TWorld& FWorld;
  TErrorReporter& FReporter;
  TLobbyView* FLobby = nullptr;
  quint16 FPort = DefaultPort;
  QPointer<QTcpSocket> FSocket;  // the current attempt or connection
  TFramer FFramer{TFramerRole::Client};
  QElapsedTimer FClock;  // the framer's time, to drop a message abandoned halfway
  QTimer FAttemptTimer;  // single shot: runs while an attempt waits for the connection
};
