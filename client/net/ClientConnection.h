#pragma once
// The client's end of the relay connection: a thin Qt shell over the
// framer, handing each complete message on. Everything runs on the GUI
// thread.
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

#include "client/net/ConnectFailure.h"
#include "protocol/Framer.h"
#include "protocol/Limits.h"

class QHostInfo;
class QTcpSocket;
class TErrorReporter;

class TClientConnection : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 MaxUnsent = 16 * 1024;  // state lines past this are dropped
  static constexpr qint64 ReadBufferSize = 4096;
  // An attempt with no answer by then is given up; a LAN host answers in milliseconds.
  static constexpr int ConnectTimeoutMs = 5000;

  TClientConnection(TErrorReporter& reporter, QObject* parent = nullptr);

  void SetPort(quint16 port) { FPort = port; }
  void SetConnectTimeout(int ms) { FAttemptTimer.setInterval(ms); }

  // Drops any connection or attempt, then tries `address`, the lobby's
  // field (ParseServerAddress): a dotted IPv4 address is tried at once, a
  // host name once its IPv4 address is looked up, without waiting here.
  // The port typed after the host wins over `port`, and that over the
  // SetPort one. A field that names no server, a name with no IPv4
  // address, or an attempt that fails before the connection is made, is
  // told to FOnFailed; an established connection that ends is told to
  // FOnLost.
  void Connect(const std::string& address, std::optional<quint16> port = std::nullopt);
  // The host as typed and the port of the last attempt, for the lobby's
  // words when it fails.
  struct TTarget {
    std::string Host;
    quint16 Port = 0;
  };
  const TTarget& Target() const { return FTarget; }
  quint16 Port() const { return FPort; }  // the SetPort one: --port, else 7771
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
  void SendToDisconnect(std::string_view leaveLine);
  // The server had no free slot: the connection is closed at once, and the
  // player told so.
  void Overloaded();

  // A new connection is being tried: what arrives from now on is its own.
  std::function<void()> FOnConnecting;
  // Each complete message, in order. It may end the connection (Overloaded);
  // nothing more of that read is handed on then.
  std::function<void(std::string_view message)> FOnMessage;
  // After each read's messages are handed on.
  std::function<void()> FOnRead;
  // A Connect came to nothing before the connection was made.
  std::function<void(TConnectFailure)> FOnFailed;
  // An established connection ended without SendToDisconnect: the server
  // stopped, or the network went. Called once; the connection is then gone.
  std::function<void()> FOnLost;

private:
  void ClientSocket1Read();
  void ClientSocket1Error(QAbstractSocket::SocketError error);
  void ClientSocket1Disconnected();
  void TryAddress(const QHostAddress& host);
  void HostLookedUp(const QHostInfo& info);
  void AttemptTimedOut();
  void MakeInactive();
  void Failed(TConnectFailure failure);

  TErrorReporter& FReporter;
  quint16 FPort = DefaultPort;
  QPointer<QTcpSocket> FSocket;  // the current attempt or connection
  TFramer FFramer{TFramerRole::Client};
  QElapsedTimer FClock;  // the framer's time, to drop a message abandoned halfway
  // Single shot: runs while an attempt waits for the host's address, and
  // again while it waits for the connection.
  QTimer FAttemptTimer;
  int FLookupId = -1;  // the host name being looked up, or -1
  TTarget FTarget;
};
