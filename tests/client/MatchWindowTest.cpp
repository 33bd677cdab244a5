// The game window's side of the match: --name and the lobby's name field,
// the keys while chatting, Tab, and a whole game against loopback servers
// that play a relay and its match channel.
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "client/ClientUnit1.h"
#include "client/lobby/Unit2.h"
#include "client/match/NameChoice.h"
#include "platform/Reporter.h"
#include "protocol/StateLine.h"
#include "tests/support/Files.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Handshake.h"
#include "tests/support/LobbyJoin.h"
#include "tests/support/MapBuilder.h"
#include "world/Bases.h"
#include "world/Ticks.h"

namespace {

constexpr int WaitMs = 5000;

QImage Filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}


void Press(QWidget* w, int key, const QString& text = {}, bool repeat = false) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
  QApplication::sendEvent(w, &e);
}

void Release(QWidget* w, int key, bool repeat = false) {
  QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
  QApplication::sendEvent(w, &e);
}

TWorld& World(TForm1& form) { return form.Game().Client().World(); }

// The side chosen and the server's handshake in, as the lobby's Connect
// brings them: the slot is the window's, and OK starts the game.
void GiveSlot(TForm1& form, int slot) {
  form.Game().Client().ChooseTeam(TeamTerrorists);
  form.Game().Client().Receive(Handshake(slot, "default.map", slot));
}

// The match overlay as a frame drawn now shows it.
TMatchScene Scene(TForm1& form) { return form.Game().Scene(form.Input().TabHeld(), form.Input().Chat()); }

// A relay on port P that gives slot 1 on default.map, and its match channel
// on P + 1; each keeps the one connection it accepted.
struct TLoopbackServers {
  QTcpServer Relay;
  QTcpServer Match;
  QTcpSocket* RelayPeer = nullptr;
  QTcpSocket* MatchPeer = nullptr;
  QByteArray Heard;  // what the match channel's end read

  bool Listen() {
    // Two neighbouring free ports; a few tries, as another program may hold P + 1.
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (!Relay.listen(QHostAddress::LocalHost, 0)) return false;
      if (Relay.serverPort() < 65535 && Match.listen(QHostAddress::LocalHost, Relay.serverPort() + 1)) break;
      Relay.close();
    }
    if (!Match.isListening()) return false;
    QObject::connect(&Relay, &QTcpServer::newConnection, [this] {
      RelayPeer = Relay.nextPendingConnection();
      RelayPeer->write(Handshake(1, "default.map", 1).c_str());
    });
    QObject::connect(&Match, &QTcpServer::newConnection, [this] {
      MatchPeer = Match.nextPendingConnection();
      QObject::connect(MatchPeer, &QTcpSocket::readyRead, [this] { Heard += MatchPeer->readAll(); });
    });
    return true;
  }
};

}  // namespace

class MatchWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TGameFolder> FDir;
  TCapturingReporter FReporter;
  const QImage FTitle1 = Filled(800, 600, QColor(255, 0, 0));

  std::filesystem::path Base() const { return FDir->Path().toStdString(); }

  std::unique_ptr<TForm1> MakeForm(TClientOptions options = {}) {
    options.Windowed = true;
    auto form = std::make_unique<TForm1>(FReporter, FTitle1, options);
    form->Game().FShowLobby = [](TForm2&) {};
    form->resize(800, 600);
    form->show();
    form->FormCreate();
    form->Timer4.stop();  // no title pictures
    return form;
  }

  // In the game on slot 1 without a server; the match channel welcomed by hand.
  std::unique_ptr<TForm1> Playing() {
    auto form = MakeForm();
    form->Game().FShowLobby = [&form](TForm2& lobby) {
      GiveSlot(*form, 1);
      lobby.Button3Click();
    };
    form->Game().NewGameDlg();
    TGameClient& client = form->Game().Client();
    client.BeginMatch("Anna", 50000);
    client.MatchConnected(0);
    client.MatchReceived("welcome 1 1 Anna\n", 0);
    return form;
  }

  // The whole join through the lobby against `servers`, as `name`.
  std::unique_ptr<TForm1> Joined(TLoopbackServers& servers, const std::string& name) {
    TClientOptions options;
    options.Port = servers.Relay.serverPort();
    options.Name = name;
    auto form = MakeForm(options);
    bool joined = false;
    form->Game().FShowLobby = [&joined](TForm2& lobby) {
      joined = JoinFromLobby(lobby, TLobbyTeam::Terrorists, WaitMs);
    };
    form->Game().NewGameDlg();
    if (!joined) return nullptr;
    return form;
  }

private slots:
  void init() {
    FDir = std::make_unique<TGameFolder>();
    QVERIFY(FDir->Valid());
    // A second map with a solid band at rows 10..11.
    WriteFile(std::filesystem::path(FDir->Path().toStdString()) / "maps" / "band.map",
              TMapBuilder('1').Title("Band").Rows(10, 11, '5').Text());
    FReporter = TCapturingReporter();
  }
  void cleanup() { FDir.reset(); }

  // A refused --name says why and ends with status 2, before any window.
  void theNameOptionIsCheckedByTheNameRule() {
    struct {
      std::vector<std::string> Args;
      std::optional<int> Status;
      std::string Name;
      std::string Said;
    } cases[] = {
        {{"--name", "Anna"}, std::nullopt, "Anna", ""},
        {{"--name", "Анна Каренина"}, std::nullopt, "Анна Каренина", ""},
        {{"--name", " Anna"}, 2, "", "begin or end with a space"},
        {{"--name", std::string(17, 'a')}, 2, "", "at most 16 characters"},
        {{"--name", ""}, 2, "", "at least one character"},
        {{"--name"}, 2, "", "incomplete option"},
    };
    for (const auto& c : cases) {
      TClientOptions options;
      TCommandLine line = ClientCommandLine(options);
      std::ostringstream out, err;
      QCOMPARE(ReadCommandLine(line, c.Args, out, err), c.Status);
      QCOMPARE(options.Name, c.Name);
      QVERIFY2(err.str().find(c.Said) != std::string::npos, err.str().c_str());
    }
  }

  // The lobby offers --name, else the name used last; a name the rule
  // refuses does not get past the team page; joining remembers the name,
  // in the working directory when it holds one, else in the config folder.
  void theLobbyOffersChecksAndRemembersTheName() {
    {
      // Nothing to remember: the folder is left alone.
      auto form = MakeForm();
      form->Game().Lobby().show();
      GiveSlot(*form, 2);
      form->Game().Lobby().Button3Click();
      QVERIFY(!std::filesystem::exists(Base() / NameChoiceFileName));
      QVERIFY(!std::filesystem::exists(Base() / "config"));
    }
    WriteFile(Base() / NameChoiceFileName, "Boris\n");
    {
      auto form = MakeForm();
      form->Game().Lobby().show();
      QCOMPARE(form->Game().Lobby().EditName->text(), QString("Boris"));
      form->Game().Lobby().EditName->setText(" Boris");
      form->Game().Lobby().Button6Click();
      QVERIFY(form->Game().Lobby().Panel1->isVisible());
      QCOMPARE(FReporter.FMessages.size(), std::size_t(1));
      QVERIFY(FReporter.FMessages[0].find("a name may not begin or end with a space") != std::string::npos);
      QCOMPARE(form->Game().Lobby().PlayerName(), std::string());
      form->Game().Lobby().EditName->clear();  // no name: "Player N"
      form->Game().Lobby().Button6Click();
      QVERIFY(form->Game().Lobby().Panel2->isVisible());
      form->Game().Lobby().hide();
    }
    TClientOptions options;
    options.Name = "Вера";
    auto form = MakeForm(options);
    form->Game().Lobby().show();
    QCOMPARE(form->Game().Lobby().EditName->text(), QString("Вера"));
    GiveSlot(*form, 2);
    form->Game().Lobby().Button3Click();
    QCOMPARE(ReadPlayerName(Base() / NameChoiceFileName), std::string("Вера"));
    form.reset();
    // None in the working directory: the name goes to the config folder.
    std::filesystem::remove(Base() / NameChoiceFileName);
    form = MakeForm(options);
    form->Game().Lobby().show();
    GiveSlot(*form, 2);
    form->Game().Lobby().Button3Click();
    QCOMPARE(ReadPlayerName(Base() / "config" / "dorvex" / NameChoiceFileName), std::string("Вера"));
    QVERIFY(!std::filesystem::exists(Base() / NameChoiceFileName));
  }

  // While the chat line is open no key reaches the rules: the soldier
  // stops, Escape only closes the line, the buy key and M are typed.
  void keysWhileTypingAreTheChats() {
    auto form = Playing();
    TWorld& world = World(*form);
    world.Players[1].X = 10;
    world.Players[1].Y = 10;  // inside the own base, where B would buy
    world.FAmmo = 0;
    Press(form.get(), Qt::Key_Right);
    QCOMPARE(int(world.FHeld.Right), 1);

    Press(form.get(), Qt::Key_T, "t");
    QVERIFY(form->Input().Chat().Open());
    QCOMPARE(int(world.FHeld.Right), 0);  // let go of at once
    Press(form.get(), Qt::Key_Left);
    Press(form.get(), Qt::Key_Right, {}, true);
    Press(form.get(), Qt::Key_Space, " ");
    Press(form.get(), Qt::Key_B, "b");
    Press(form.get(), Qt::Key_M, "m");
    Release(form.get(), Qt::Key_Left);
    QCOMPARE(int(world.FHeld.Left), 0);
    QCOMPARE(int(world.FHeld.Right), 0);
    QCOMPARE(int(world.FJumping), 0);
    QCOMPARE(int(world.FAmmo), 0);
    QVERIFY(!form->Sound().Muted());
    QCOMPARE(Scene(*form).Typing, std::optional<std::string>(" bm"));
    QCOMPARE(Scene(*form).TypingToTeam, false);

    Press(form.get(), Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QVERIFY(!form->Input().Chat().Open());
    QCOMPARE(Scene(*form).Typing, std::nullopt);

    // Y on a Russian layout opens the team's line; Enter sends and closes.
    Press(form.get(), Qt::Key_unknown, QString::fromUtf8("н"));
    QVERIFY(form->Input().Chat().Open());
    QVERIFY(form->Input().Chat().ToTeam());
    Press(form.get(), Qt::Key_Return, "\r");
    QVERIFY(!form->Input().Chat().Open());

    // Closed again, the keys are the game's.
    Press(form.get(), Qt::Key_B, "b");
    QCOMPARE(int(world.FAmmo), 100);
    Press(form.get(), Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QVERIFY(FReporter.FErrors.empty());
  }

  // Without a channel that took the hello, T is no key of the chat's.
  void noChatWithoutAChannel() {
    auto form = Playing();
    form->Game().Client().MatchLost(0);
    Press(form.get(), Qt::Key_T, "t");
    QVERIFY(!form->Input().Chat().Open());
    Press(form.get(), Qt::Key_Escape);
    QVERIFY(!form->isVisible());
  }

  // Tab shows the board while held; the window system's repeats do not
  // take it away, and Tab moves no focus.
  void tabHoldsTheScoreboard() {
    auto form = Playing();
    // The frame each key draws paints the board at once, not at the next tick.
    form->Frames().Redraw();
    const std::size_t without = form->Overlay().Items().size();
    QVERIFY(!Scene(*form).ShowScoreboard);
    Press(form.get(), Qt::Key_Tab, "\t");
    QVERIFY(Scene(*form).ShowScoreboard);
    const std::size_t with = form->Overlay().Items().size();
    QVERIFY(with > without);
    Release(form.get(), Qt::Key_Tab, true);
    Press(form.get(), Qt::Key_Tab, "\t", true);
    QVERIFY(Scene(*form).ShowScoreboard);
    QCOMPARE(form->Overlay().Items().size(), with);
    QVERIFY(form->hasFocus() || !form->isActiveWindow());
    Release(form.get(), Qt::Key_Tab);
    QVERIFY(!Scene(*form).ShowScoreboard);
    QCOMPARE(form->Overlay().Items().size(), without);
  }

  // A whole game: the hello proves the relay's slot by its port and carries
  // the lobby's name; names reach the scene; a round's map is loaded and a
  // new round puts the soldier back at its base; a death and a chat line go
  // to the server.
  void aGameThroughLoopbackServers() {
    TLoopbackServers servers;
    QVERIFY(servers.Listen());
    auto form = Joined(servers, "Анна");
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(servers.Heard.endsWith('\n'), WaitMs);
    QVERIFY(servers.RelayPeer);
    QCOMPARE(servers.Heard, QByteArray("hello 1 1 ") + QByteArray::number(servers.RelayPeer->peerPort()) +
                                QByteArray(" Анна\n"));
    servers.Heard.clear();

    TWorld& world = World(*form);
    QCOMPARE(int(world.FPassable.At(10 * 20 + 5, 400)), 1);  // default.map is open there
    servers.MatchPeer->write("welcome 1 1 Анна\nplayer 1 0 0 0 3 Анна\nplayer 2 1 0 0 - Player 2\n"
                             "round running 0 0 20 0 0 band.map\n");
    QTRY_COMPARE_WITH_TIMEOUT(world.FMapName, std::string("band.map"), WaitMs);
    QCOMPARE(int(world.FPassable.At(10 * 20 + 5, 400)), 0);  // band.map's solid band, not both maps at once
    QCOMPARE(int(world.FPassable.At(5 * 20, 400)), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Scene(*form).Names[1], std::string("Анна"), WaitMs);
    QCOMPARE(Scene(*form).Names[2], std::string("Player 2"));
    QCOMPARE(Scene(*form).OwnSlot, 1);

    world.Players[1].X = 400;
    world.FMoney = 30;
    world.FAmmo = 3;
    servers.MatchPeer->write("round over 20 0 20 0 5 band.map\n");
    QTRY_VERIFY_WITH_TIMEOUT(Scene(*form).Banner.has_value(), WaitMs);
    QCOMPARE(world.Players[1].X, 400);  // the result shows; nobody moves yet
    servers.MatchPeer->write("round running 0 0 20 0 0 band.map\n");
    QTRY_COMPARE_WITH_TIMEOUT(world.Players[1].X, RespawnPlace(TeamTerrorists).X, WaitMs);
    QCOMPARE(world.FMoney, 0);
    QCOMPARE(int(world.FAmmo), int(FullAmmo));

    // Slot 2's bullets in the own soldier's box: it dies in the next tick,
    // which reports its killer.
    world.Players[1] = TPlayerState{300, 520, DirRight, 0, TeamTerrorists, 0, FullHealth};
    for (int i = 0; i < FullHealth / HitDamage; ++i)
      form->Game().Client().Receive(BuildStateLine(TStateLine{2, 260, 520, DirRight, 0, 1, 1, 100}));
    form->Frames().Timer2Timer();
    QCOMPARE(int(world.Players[1].Health), 0);
    Press(form.get(), Qt::Key_T, "t");
    Press(form.get(), Qt::Key_H, "h");
    Press(form.get(), Qt::Key_I, "i");
    Press(form.get(), Qt::Key_Return, "\r");
    QTRY_COMPARE_WITH_TIMEOUT(servers.Heard, QByteArray("died 2\nchat all hi\n"), WaitMs);
    QVERIFY(FReporter.FErrors.empty());
  }

  // The server goes away mid-game: the player is told, the game stops
  // ticking, its match channel closes, and the lobby comes back fresh, as
  // after the title; Escape there still ends the program.
  void aLostServerLeadsBackToTheLobby_data() {
    QTest::addColumn<bool>("abort");  // a reset, else an orderly close
    QTest::newRow("closed") << false;
    QTest::newRow("reset") << true;
  }
  void aLostServerLeadsBackToTheLobby() {
    QFETCH(bool, abort);
    TLoopbackServers servers;
    QVERIFY(servers.Listen());
    auto form = Joined(servers, "Анна");
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(servers.Heard.endsWith('\n'), WaitMs);
    servers.MatchPeer->write("welcome 1 1 Анна\nplayer 1 0 0 0 3 Анна\n");
    QTRY_VERIFY_WITH_TIMEOUT(form->Game().Client().Match().Welcomed(), WaitMs);
    QVERIFY(form->Frames().Timer2.isActive());

    int lobbies = 0;
    bool fresh = false;
    form->Game().FShowLobby = [&](TForm2& lobby) {
      ++lobbies;
      fresh = !lobby.Panel1->isHidden() && lobby.Panel2->isHidden() && lobby.Button1->isEnabled() &&
              !lobby.Button3->isEnabled() && lobby.Label2->text().isEmpty() && lobby.Memo1->toPlainText().isEmpty();
      QVERIFY(!form->Frames().Timer1.isActive());
      QVERIFY(!form->Frames().Timer2.isActive());
      QVERIFY(!form->Frames().Timer3.isActive());
      QVERIFY(!form->Game().Channel().Active());
      QVERIFY(!form->Game().Client().Match().Welcomed());
      QCOMPARE(int(World(*form).FMySlot), 0);
      QCOMPARE(int(form->Session().FGameRunning), 0);
      QCOMPARE(FReporter.FMessages, std::vector<std::string>{"Связь с сервером потеряна"});
      lobby.reject();  // Escape
    };
    if (abort) {
      servers.RelayPeer->abort();
    } else {
      servers.RelayPeer->close();
    }
    QTRY_COMPARE_WITH_TIMEOUT(lobbies, 1, WaitMs);
    QVERIFY(fresh);
    QVERIFY(!form->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(servers.MatchPeer->state(), QAbstractSocket::UnconnectedState, WaitMs);
    // Nothing of the old game ticks on.
    const uint32_t tick = World(*form).FTick;
    QTest::qWait(3 * TickMs);
    QCOMPARE(World(*form).FTick, tick);
    QCOMPARE(lobbies, 1);
    QVERIFY(FReporter.FErrors.empty());
  }

  // The server lost while still in the lobby: nothing more than there.
  void aLostServerInTheLobbyIsNoGameLost() {
    TLoopbackServers servers;
    QVERIFY(servers.Listen());
    TClientOptions options;
    options.Port = servers.Relay.serverPort();
    auto form = MakeForm(options);
    int lobbies = 0;
    form->Game().FShowLobby = [&](TForm2& lobby) {
      ++lobbies;
      lobby.Button6Click();
      lobby.Button1Click();
      QTRY_VERIFY_WITH_TIMEOUT(servers.RelayPeer && lobby.Button3->isEnabled(), WaitMs);
      servers.RelayPeer->close();
      QTest::qWait(200);
      lobby.reject();
    };
    form->Game().NewGameDlg();
    QTest::qWait(100);
    QCOMPARE(lobbies, 1);
    QVERIFY(FReporter.FMessages.empty());
    QVERIFY(!form->isVisible());
  }

  // A server without the channel (here it accepts and hangs up): the game
  // plays on and says so once.
  void aServerWithoutTheChannel() {
    TLoopbackServers servers;
    QVERIFY(servers.Listen());
    QObject::connect(&servers.Match, &QTcpServer::newConnection, [&servers] { servers.MatchPeer->close(); });
    auto form = Joined(servers, "");
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(!Scene(*form).Notice.empty(), WaitMs);
    QCOMPARE(QString::fromStdString(Scene(*form).Notice), QString("На этом сервере нет имён и счёта"));
    QCOMPARE(int(form->Session().FGameRunning), 1);
    QVERIFY(form->Frames().Timer2.isActive());
    QCOMPARE(Scene(*form).Names[1], std::string());
    QVERIFY(FReporter.FErrors.empty());
  }
};

QTEST_MAIN(MatchWindowTest)
#include "MatchWindowTest.moc"
