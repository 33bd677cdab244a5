#pragma once
// The client's end of the match channel (docs/match-channel.md): a thin Qt
// shell over a TCP socket that cuts the server's lines, hands each to the
// match view and writes what the view answers. Everything runs on the GUI
// thread.
#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "client/match/MatchView.h"
#include "protocol/MatchCutter.h"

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

  // nowMs: the clock the view's times are on. Both must outlive the channel.
  TMatchChannel(TMatchView& view, std::function<int64_t()> nowMs, QObject* parent = nullptr);

  void SetWelcomeTimeout(int ms) { FWelcomeTimer.setInterval(ms); }

  // Drops any earlier channel and connects to host:port; once connected the
  // view's hello goes first. The view must have been begun for this game.
  void Open(const QHostAddress& host, quint16 port);
  // Writes the lines, when connected; a backed-up socket closes the channel.
  void Send(const std::vector<std::string>& lines);
  // Ends the channel quietly (the player leaves, or a new game begins).
  void Close();
  // True only while connected.
  bool Active() const;

  // Whatever the view answered a line or the connection with, once its
  // lines are written: what the game must do (a new round, a map).
  std::function<void(const TMatchOutput&)> FOnOutput;

private:
  void Connected();
  void Read();
  void Failed();  // refused, broken, unanswered, overlong or backed up: the view hears it once
  void Take(const TMatchOutput& output);
  void Drop();    // the socket cut loose and deleted

  TMatchView& FView;
  std::function<int64_t()> FNowMs;
  QPointer<QTcpSocket> FSocket;
  TMatchCutter FCutter;
  QTimer FWelcomeTimer;  // single shot: runs from the attempt until the welcome
};
