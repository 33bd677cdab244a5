#pragma once
// The client's end of the connection: a thin Qt shell over the framer and
// the message handling. Everything runs on the GUI thread.
#include <QObject>
#include <QPointer>

#include <string>
#include <string_view>

#include "client/net/ServerMessages.h"
#include "protocol/Framer.h"

class QTcpSocket;
class TErrorReporter;

class TClientConnection : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 MaxUnsent = 16 * 1024;  // state lines past this are dropped
  static constexpr qint64 ReadBufferSize = 4096;

  TClientConnection(TWorld& world, TErrorReporter& reporter, QObject* parent = nullptr);

  void SetLobby(TLobbyView* lobby) { FLobby = lobby; }
  void SetPort(quint16 port) { FPort = port; }

  // Drops any connection or attempt, then tries `address`, which must be a
  // dotted IPv4 address as typed; anything else fails silently.
  void Connect(const std::string& address);
  // True only while a connection is established.
  bool Active() const;
  // Hands the text to the socket when connected and not backed up; else drops it.
  void SendText(std::string_view text);
  // When connected: the leave line, then close.
  void SendToDisconnect();

private:
  void ClientSocket1Read();
  void ClientSocket1Error();
  void MakeInactive();

  TWorld& FWorld;
  TErrorReporter& FReporter;
  TLobbyView* FLobby = nullptr;
  quint16 FPort = 7771;
  QPointer<QTcpSocket> FSocket;  // the current attempt or connection
  TFramer FFramer{TFramerRole::Client};
};
