/*
 * Makes the client play by itself for measuring. The environment variable picks the mode. The
 * lobby is then clicked through by Qt timers, and in play mode the game window's held keys keep
 * changing.
 */
#include "client/AutoJoin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "client/ClientUnit1.h"
#include "client/lobby/Unit2.h"

TAutoJoin AutoJoinWanted() {
  // Any other value, unset included, gives Off.
  const QString mode = qEnvironmentVariable("DORVEX_AUTOJOIN");
  if (mode == "1") return TAutoJoin::Join;
  if (mode == "play") return TAutoJoin::Play;
  return TAutoJoin::Off;
}

void AutoJoinLobby(TForm2& lobby) {
  constexpr int PollMs = 50, WaitMs = 10000;
  // The queued clicks run only once exec below has started the lobby's event loop, because exec
  // does not return until the lobby closes.
  QTimer::singleShot(0, &lobby, [&lobby] {
    lobby.Button4->click();
    lobby.Button6->click();
    lobby.Edit1->setText("127.0.0.1");
    lobby.Button1->click();
  });
  // The handler captures poll and waited by reference; they stay valid because exec keeps this
  // frame alive while the lobby is open.
  QTimer poll;
  int waited = 0;
  // Every 50 ms the handler clicks Button3 once it is enabled; after 10000 ms (200 polls) without
  // that, it rejects the lobby.
  QObject::connect(&poll, &QTimer::timeout, &lobby, [&] {
    waited += PollMs;
    if (lobby.Button3->isEnabled()) {
      poll.stop();
      lobby.Button3->click();
    } else if (waited >= WaitMs) {
      poll.stop();
      lobby.reject();
    }
  });
  poll.start(PollMs);
  lobby.exec();
}

void AutoPlay(TForm1& form) {
  TGameSession& game = form.Game();
  // Changes one action in the client's current held set and feeds the whole set back, so any other
  // held actions stay held.
  const auto hold = [&game](TAction action, bool down) {
    game.TakeInput(WithAction(game.Client().Held(), action, down));
  };
  hold(TAction::Fire, true);
  hold(TAction::Right, true);
  // Parented to the form, so Qt deletes it with the window; it keeps firing for the window's whole
  // life.
  auto* turn = new QTimer(&form);
  // Every 2 s the handler releases the held direction and presses the other one: Right at first,
  // Left after two seconds, Right again after four.
  QObject::connect(turn, &QTimer::timeout, &form, [hold, right = true]() mutable {
    hold(right ? TAction::Right : TAction::Left, false);
    right = !right;
    hold(right ? TAction::Right : TAction::Left, true);
  });
  turn->start(2000);
}
