#pragma once
// The client's end of the match channel (docs/match-channel.md): a thin Qt
// shell over a TCP socket that hands what it reads to the client core and
// writes the lines the core sends through its link. Everything runs on the
// GUI thread.
#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string_view>

#include "gameclient/GameClient.h"

class QTcpSocket;

class TMatchChannel : public QObject {
  Q_OBJECT
public:
  // A server that stops reading gets no more than this queued; past it the
  // channel closes rather than hold its lines without end.
  static constexpr qint64 MaxUnsent = 64 * 1024;
  static constexpr qint64 ReadBufferSize = 4096;
  // The channel beside a LAN relay connects and welcomes in milliseconds;
  // whatever has not by then is no match channel.
  static constexpr int WelcomeTimeoutMs = 5000;

  // nowMs: the clock the core's match times are on. Both must outlive the
  // channel.
  TMatchChannel(TGameClient& client, std::function<int64_t()> nowMs, QObject* parent = nullptr);

  void SetWelcomeTimeout(int ms) { FWelcomeTimer.setInterval(ms); }

  // Drops any earlier channel and connects to host:port; once connected the
  // core's hello goes first. The core's match must have begun for this game.
  void Open(const QHostAddress& host, quint16 port);
  // Writes the line, when connected; a backed-up socket closes the channel.
  void Send(std::string_view line);
  // Ends the channel quietly (the server said its last, the player leaves,
  // or a new game begins); what is written still goes out.
  void Close();
  // True only while connected.
  bool Active() const;

  // What each read came to in the core, once its lines are taken.
  std::function<void(const TMatchNews&)> FOnNews;

private:
  void Connected();
  void Read();
  void Failed();  // refused, broken, unanswered, overlong or backed up: the core hears it once
  void Drop();    // the socket cut loose and deleted

  TGameClient& FClient;
  std::function<int64_t()> FNowMs;
  QPointer<QTcpSocket> FSocket;
  QTimer FWelcomeTimer;  // single shot: runs from the attempt until the welcome
};
