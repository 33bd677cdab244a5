/*
 * Drives the lobby form by clicking its widgets as a player would.
 */
#include "tests/support/LobbyJoin.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include "client/lobby/Unit2.h"

void ConnectFromLobby(TForm2& lobby, TLobbyTeam team) {
  (team == TLobbyTeam::CounterTerrorists ? lobby.Button5 : lobby.Button4)->click();
  lobby.Button6->click();
  lobby.Edit1->setText("127.0.0.1");
  lobby.Button1->click();
}

bool JoinFromLobby(TForm2& lobby, TLobbyTeam team, int ms) {
  ConnectFromLobby(lobby, team);
  const QDeadlineTimer deadline(ms);
  while (!lobby.Button3->isEnabled() && !deadline.hasExpired()) {
    // Events are processed so the connection's reply can enable Button3; the short sleep avoids
    // spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  // Checked again, since the deadline may pass just as it turns on.
  if (!lobby.Button3->isEnabled()) return false;
  lobby.Button3->click();
  return true;
}
