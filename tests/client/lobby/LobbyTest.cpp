// The lobby with its real connection, against the real server where one is
// involved. Offscreen; message boxes are captured. Searches go to loopback
// only (DORVEX_DISCOVERY_TARGETS), under CTest's "udp7771" lock.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "client/KeyMap.h"
#include "client/GameSession.h"
#include "client/lobby/Unit2.h"
#include "client/net/ClientConnection.h"
#include "platform/Reporter.h"
#include "protocol/Discovery.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/LobbyJoin.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestClient.h"

namespace {

constexpr int WaitMs = THeadlessServer::WaitMs;

// A player sheet whose preview blocks can be told apart: team 0 red, row 120
// green, team 1 below it blue, with a cyan corner.
QImage PlayerSheet() {
  QImage sheet(480, 241, QImage::Format_RGB32);
  sheet.fill(QColor(0, 255, 255));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) sheet.setPixel(x, y, qRgb(200, 0, 0));
  for (int x = 0; x < 60; ++x) sheet.setPixel(x, 120, qRgb(0, 200, 0));
  for (int y = 121; y < 180; ++y)
    for (int x = 0; x < 60; ++x) sheet.setPixel(x, y, qRgb(0, 0, 200));
  sheet.setPixel(0, 0, qRgb(0, 255, 255));
  return sheet;
}

quint16 UnusedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A port on 127.0.0.1 that takes one connection and no more: its accept
// queue holds one and is never emptied, so the kernel drops further
// attempts' SYNs and they wait for an answer that does not come.
class TFullListener {
public:
  TFullListener() {
    FFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (FFd < 0 || bind(FFd, reinterpret_cast<sockaddr*>(&a), size) != 0 || listen(FFd, 0) != 0 ||
        getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    FPort = ntohs(a.sin_port);
    FFiller.connectToHost(QHostAddress::LocalHost, FPort);
    if (!FFiller.waitForConnected(THeadlessServer::WaitMs)) FPort = 0;
  }
  ~TFullListener() {
    if (FFd >= 0) close(FFd);
  }
  quint16 FPort = 0;  // 0 when it could not be set up

private:
  int FFd = -1;
  QTcpSocket FFiller;
};

}  // namespace

class LobbyTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> FDir;
  TSession FSession;
  TCapturingReporter FReporter;
  QImage FSheet = PlayerSheet();
  // The game's session without a window: the lobby with its real
  // connection, as the game window has them.
  std::unique_ptr<TGameSession> FGame;
  TForm2* FForm = nullptr;
  std::unique_ptr<THeadlessServer> FServer;

  std::filesystem::path Base() const { return FDir->path().toStdString(); }

  void MakeLobby() {
    FForm = &FGame->Lobby();
    FForm->show();
  }
  const TWorld& World() const { return FGame->Client().World(); }
  TClientConnection& Connection() { return FGame->Connection(); }

  // discovery: the server answers searches on UDP 7771.
  void StartServer(bool discovery = false) {
    std::filesystem::create_directories(Base() / "server" / "maps");
    WriteFile(Base() / "server" / "maps" / "default.map", TMapBuilder().Title("Default").Text());
    FServer = std::make_unique<THeadlessServer>();
    FServer->FDiscovery = discovery;
    QVERIFY(FServer->StartServer(DORVEX_SERVER_BIN, Base() / "server"));
    Connection().SetPort(FServer->FPort);
  }

  // Search server on page 2, then the wait for its end (Button2 back on).
  void Search() {
    QTest::mouseClick(FForm->Button2, Qt::LeftButton);
    QVERIFY(!FForm->Button2->isEnabled());
    QCOMPARE(FForm->Label2->text(), QString("Поиск серверов..."));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->Button2->isEnabled(), WaitMs);
  }

  QStringList MemoLines(QPlainTextEdit* memo) const { return memo->toPlainText().split('\n'); }

  // A server, the lobby in game as slot 1, and a second player in slot 2.
  std::unique_ptr<TTestClient> InGameWithAnother() {
    StartServer();
    MakeLobby();
    ConnectFromLobby(*FForm, TLobbyTeam::Terrorists);
    if (!QTest::qWaitFor([this] { return World().FMySlot == 1; }, WaitMs)) return nullptr;
    auto other = std::make_unique<TTestClient>(FServer->FPort);
    if (other->Next().empty()) return nullptr;
    return other;
  }

private slots:
  void initTestCase() { qputenv("DORVEX_DISCOVERY_TARGETS", "127.0.0.1"); }

  void init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FSession = TSession();
    FSession.FBaseDir = Base();
    FReporter = TCapturingReporter();
    FGame = std::make_unique<TGameSession>(FSession, FReporter, nullptr, nullptr, &FSheet);
    FGame->Start();
  }

  void cleanup() {
    FForm = nullptr;
    FGame.reset();
    FServer.reset();
    FDir.reset();
  }

  void pagesTeamsAndPreviews() {
    MakeLobby();
    QVERIFY(FForm->Panel1->isVisible());
    QVERIFY(!FForm->Panel2->isVisible());
    QCOMPARE(FForm->size(), QSize(336, 233));
    QCOMPARE(FForm->FPreview.pixel(1, 1), qRgb(200, 0, 0));
    QCOMPARE(qAlpha(FForm->FPreview.pixel(0, 0)), 0);  // cyan shows the dialog through

    QTest::mouseClick(FForm->Button5, Qt::LeftButton);
    QCOMPARE(FForm->Choice().Team, int(TeamCounterTerrorists));
    QCOMPARE(FForm->FPreview.pixel(5, 0), qRgb(0, 200, 0));  // from row 120
    QCOMPARE(FForm->FPreview.pixel(5, 1), qRgb(0, 0, 200));
    QTest::mouseClick(FForm->Button4, Qt::LeftButton);
    QCOMPARE(FForm->Choice().Team, int(TeamTerrorists));
    QCOMPARE(FForm->FPreview.pixel(5, 0), qRgb(200, 0, 0));

    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    QVERIFY(!FForm->Panel1->isVisible());
    QVERIFY(FForm->Panel2->isVisible());
    QVERIFY(FForm->Button2->isEnabled());
    QVERIFY(!FForm->Button3->isEnabled());
    QVERIFY(FForm->Button1->isEnabled());
    QVERIFY(FForm->Memo1->isVisible());
    QVERIFY(!FForm->ListBox1->isVisible());
    QCOMPARE(FForm->Label5->text(), QString("v0.3b 24.11.2004"));
    const QStringList help = MemoLines(FForm->Memo2);
    QCOMPARE(help.size(), 11);
    QCOMPARE(help[1], QString(" \"вверх\",\"вниз\",\"вправо\",\"влево\"."));
    QCOMPARE(help[6], QString(" \"B\""));
    QCOMPARE(help[7], QString("Для прыжка: клавиша \"Space\". "));
  }

  // The help names the player's own keys, a default one as it always did.
  void helpNamesTheBoundKeys() {
    TKeyBindings keys = DefaultKeyBindings();
    // As from keys.txt: Buy's key given away leaves it none.
    keys.Take({{TAction::Up, Qt::Key_W}, {TAction::Fire, Qt::Key_F}, {TAction::Jump, Qt::Key_B}});
    MakeLobby();
    FForm->hide();
    FForm->FKeys = &keys;
    FForm->show();
    const QStringList help = MemoLines(FForm->Memo2);
    QCOMPARE(help[1], QString(" \"W\",\"вниз\",\"вправо\",\"влево\"."));
    QCOMPARE(help[2], QString("Для стрельбы: \"F\"."));
    QCOMPARE(help[6], QString(" \"нет\""));
    QCOMPARE(help[7], QString("Для прыжка: клавиша \"B\". "));
    keys.Reset();
    FForm->ShowKeyHelp();
    QCOMPARE(MemoLines(FForm->Memo2)[2], QString("Для стрельбы: \"Enter\"."));
  }

  void settingsFileOffersTheAddress_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << QByteArray() << "127.0.0.1";
    QTest::newRow("empty") << QByteArray("") << "";
    QTest::newRow("break first") << QByteArray("\r\n10.0.0.1\r\n") << "";
    QTest::newRow("two lines") << QByteArray("10.0.0.9\r\n10.0.0.8\r\n") << "10.0.0.9";
    QTest::newRow("no final break") << QByteArray("10.0.0.7") << "10.0.0.7";
    QTest::newRow("lone LF") << QByteArray("10.0.0.6\n10.0.0.5") << "10.0.0.6";
  }
  void settingsFileOffersTheAddress() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    if (QString(QTest::currentDataTag()) != "absent")
      WriteFile(Base() / "settings.txt", content.toStdString());
    MakeLobby();
    QCOMPARE(FForm->Edit1->text(), expected);
    QVERIFY(FReporter.FErrors.empty());
  }

  void unreadableSettingsFileIsReported() {
    std::filesystem::create_directory(Base() / "settings.txt");
    MakeLobby();
    QCOMPARE(FReporter.FErrors,
             (std::vector<std::string>{"Cannot open file " + (Base() / "settings.txt").string()}));
    QCOMPARE(FForm->Edit1->text(), QString("127.0.0.1"));
    QCOMPARE(FForm->FPreview.pixel(1, 1), qRgb(200, 0, 0));  // drawn before
  }

  void connectGetsASlotAndOkStartsTheGame() {
    StartServer();
    MakeLobby();
    ConnectFromLobby(*FForm, TLobbyTeam::CounterTerrorists);
    QTRY_COMPARE_WITH_TIMEOUT(int(World().FMySlot), 1, WaitMs);
    QCOMPARE(MemoLines(FForm->Memo1),
             (QStringList{"Карта: default.map", "Информация: в игре 1 человек", "Позывной: 1"}));
    QCOMPARE(FForm->Label2->text(), QString("Сервер найден нажмите OK"));
    QVERIFY(FForm->Button3->isEnabled());
    QVERIFY(!FForm->Button1->isEnabled());
    QCOMPARE(World().Players[1].X, 730);
    QCOMPARE(World().Players[1].Y, 530);
    QCOMPARE(int(World().Players[1].Team), 1);
    QCOMPARE(int(World().Players[1].Health), 100);
    QCOMPARE(int(World().FAmmo), 100);
    QCOMPARE(World().FMapName, std::string("default.map"));
    QCOMPARE(int(FSession.FGameRunning), 0);

    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    QCOMPARE(int(FSession.FGameRunning), 1);
    QVERIFY(!FForm->isVisible());
  }

  // A server with no free slot answers a newcomer with slot 0 at once; a
  // stand-in plays that server here.
  void aFullServerIsSaidAndConnectStillWorks() {
    StartServer();
    QTcpServer full;
    QVERIFY(full.listen(QHostAddress::LocalHost, 0));
    connect(&full, &QTcpServer::newConnection, &full, [&full] {
      full.nextPendingConnection()->write("id/0/default.map/x/");
    });
    MakeLobby();
    Connection().SetPort(full.serverPort());
    ConnectFromLobby(*FForm, TLobbyTeam::Terrorists);
    QTRY_COMPARE_WITH_TIMEOUT(FReporter.FMessages.size(), size_t(1), WaitMs);
    QCOMPARE(FReporter.FMessages[0], std::string("Сервер перегружен"));
    QVERIFY(!Connection().Active());
    QCOMPARE(int(World().FMySlot), 0);
    QVERIFY(FForm->Button1->isEnabled());
    QVERIFY(!FForm->Button3->isEnabled());
    QVERIFY(FForm->Memo1->toPlainText().isEmpty());

    Connection().SetPort(FServer->FPort);
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(World().FMySlot), 1, WaitMs);
    QCOMPARE(FReporter.FMessages.size(), size_t(1));
  }

  void otherPlayersStateLinesAndShots() {
    const auto second = InGameWithAnother();
    QVERIFY(second);
    TTestClient& other = *second;

    other.Send("2/100/200/3/1/1/1/95/");
    QTRY_COMPARE_WITH_TIMEOUT(World().Players[2].X, 100, WaitMs);
    QCOMPARE(World().Players[2].Y, 200);
    QCOMPARE(int(World().Players[2].Health), 95);
    QCOMPARE(int(World().Bullets[1].Free), 0);
    QCOMPARE(int(World().Bullets[1].Owner), 2);

    // Nine joined in one send, then one split in two: every one applies.
    std::string joined;
    for (int i = 0; i < 9; ++i) joined += "2/110/200/3/0/1/1/95/";
    other.Send(joined);
    other.Send("2/120/20");
    QTest::qWait(100);
    other.Send("0/3/0/1/1/90/");
    QTRY_COMPARE_WITH_TIMEOUT(World().Players[2].X, 120, WaitMs);
    int inFlight = 0;
    for (int i = 1; i <= MaxBulletSlot; ++i) inFlight += World().Bullets[i].Free == 0;
    QCOMPARE(inFlight, 11);
  }

  // Each failed Connect says why in the status line, naming the server
  // tried, and no more: no box, Connect stays on, and the next attempt
  // works. "%1" in the address and the reason stands for the row's port.
  void failedAttemptsSayWhyAndAreRetryable_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << "127.0.0.1" << "closed" << "Сервер 127.0.0.1:%1 отказал в соединении";
    QTest::newRow("no answer") << "127.0.0.1" << "full" << "Сервер 127.0.0.1:%1 не отвечает";
    QTest::newRow("typed port refused") << "127.0.0.1:%1" << "closed" << "Сервер 127.0.0.1:%1 отказал в соединении";
    QTest::newRow("name refused") << "localhost" << "closed" << "Сервер localhost:%1 отказал в соединении";
    QTest::newRow("unknown name") << "nosuchhost.invalid" << "server"
                                  << "Сервер с именем nosuchhost.invalid не найден";
    QTest::newRow("port 0") << "127.0.0.1:0" << "server" << "Порт после двоеточия: число от 1 до 65535";
    QTest::newRow("port too big") << "localhost:70000" << "server" << "Порт после двоеточия: число от 1 до 65535";
    QTest::newRow("IPv6") << "[::1]:%1" << "server" << "Адреса IPv6 не подходят: нужен IPv4 или имя";
    QTest::newRow("three parts") << "10.0.0" << "server" << "Нужен IP-адрес вида 192.168.0.1 или имя сервера";
    QTest::newRow("two colons") << "a:b:c" << "server" << "Нужен IP-адрес вида 192.168.0.1 или имя сервера";
    QTest::newRow("empty") << "  " << "server" << "Нужен IP-адрес вида 192.168.0.1 или имя сервера";
  }
  void failedAttemptsSayWhyAndAreRetryable() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, reason);
    StartServer();
    MakeLobby();
    const TFullListener full;
    QVERIFY(full.FPort != 0);
    const quint16 serverPort = FServer->FPort;
    const quint16 rowPort = port == "closed" ? UnusedPort() : port == "full" ? full.FPort : serverPort;
    // A typed port is the one tried, whatever --port says.
    Connection().SetPort(address.contains("%1") ? serverPort : rowPort);
    Connection().SetConnectTimeout(300);
    QTest::mouseClick(FForm->Button4, Qt::LeftButton);
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    FForm->Edit1->setText(address.contains("%1") ? address.arg(rowPort) : address);
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Label2->text(), reason.contains("%1") ? reason.arg(rowPort) : reason, WaitMs);
    QVERIFY(FReporter.FMessages.empty());
    QVERIFY(FReporter.FErrors.empty());
    QCOMPARE(int(World().FMySlot), 0);
    QVERIFY(FForm->Button1->isEnabled());

    Connection().SetPort(serverPort);
    FForm->Edit1->setText("127.0.0.1");
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(World().FMySlot), 1, WaitMs);
    QCOMPARE(FForm->Label2->text(), QString("Сервер найден нажмите OK"));
  }

  // A host name, a typed port and spaces around them all reach the server;
  // the name is looked up without the lobby waiting for it.
  void namesAndTypedPortsJoin_data() {
    QTest::addColumn<QString>("address");  // "%1": the server's port
    QTest::addColumn<bool>("portOption");  // --port is the server's
    QTest::newRow("name") << "localhost" << true;
    QTest::newRow("name and port") << " localhost:%1 " << false;
    QTest::newRow("address and port") << "127.0.0.1:%1" << false;
    QTest::newRow("spaces") << "\t127.0.0.1 " << true;
  }
  void namesAndTypedPortsJoin() {
    QFETCH(QString, address);
    QFETCH(bool, portOption);
    StartServer();
    MakeLobby();
    const quint16 serverPort = FServer->FPort;
    Connection().SetPort(portOption ? serverPort : UnusedPort());
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    FForm->Edit1->setText(address.contains("%1") ? address.arg(serverPort) : address);
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(World().FMySlot), 1, WaitMs);
    QCOMPARE(FForm->Label2->text(), QString("Сервер найден нажмите OK"));
    QCOMPARE(Connection().Ends()->ServerPort, serverPort);
    QVERIFY(FReporter.FMessages.empty());
  }

  // The server found over loopback, listed once, its row clicked: the
  // address goes into Edit1 and its port with it, whatever --port said.
  void searchFindsTheServerAndItsRowConnects() {
    StartServer(true);
    MakeLobby();
    const quint16 serverPort = FServer->FPort;
    Connection().SetPort(UnusedPort());
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    FForm->Edit1->clear();
    Search();
    QCOMPARE(FForm->Label2->text(), QString("Найдено серверов: 1"));
    QVERIFY(FForm->ListBox1->isVisible());
    QVERIFY(!FForm->Memo1->isVisible());
    QCOMPARE(FForm->ListBox1->count(), 1);
    QCOMPARE(FForm->ListBox1->item(0)->text(),
             QString("127.0.0.1, порт %1, default.map, игроков: 0").arg(serverPort));

    const QRect row = FForm->ListBox1->visualItemRect(FForm->ListBox1->item(0));
    QTest::mouseClick(FForm->ListBox1->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(FForm->Edit1->text(), QString("127.0.0.1"));
    // Another address typed: the port is --port's again.
    FForm->Edit1->setText("127.0.0.2");
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Label2->text(),
                              QString("Сервер 127.0.0.2:%1 отказал в соединении").arg(Connection().Port()), WaitMs);

    QTest::mouseClick(FForm->ListBox1->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(World().FMySlot), 1, WaitMs);
    QVERIFY(FForm->Memo1->isVisible());
    QVERIFY(!FForm->ListBox1->isVisible());
    QVERIFY(!FForm->Button2->isEnabled());
  }

  // Only answers to this round count. The stand-in shares UDP 7771 as the
  // servers do; bound last, it is the socket a query to 127.0.0.1 reaches,
  // whatever else on this host listens there. It answers every query wrongly.
  void nothingFoundIsSaid() {
    QUdpSocket standIn;
    QVERIFY(standIn.bind(QHostAddress::AnyIPv4, DiscoveryPort,
                         QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    int queries = 0;
    connect(&standIn, &QUdpSocket::readyRead, &standIn, [&] {
      while (standIn.hasPendingDatagrams()) {
        const QNetworkDatagram d = standIn.receiveDatagram();
        const auto query = ParseDiscoveryQuery(std::string_view(d.data().constData(), size_t(d.data().size())));
        if (!query || !d.senderAddress().isLoopback()) continue;
        ++queries;
        const std::string right = BuildDiscoveryAnswer({query->Nonce, 0x7F000001, 7771, 1, "default.map"});
        const std::string wrong[] = {BuildDiscoveryAnswer({query->Nonce + 1, 0x7F000001, 7771, 1, "x.map"}),
                                     right.substr(0, right.size() - 1), BuildDiscoveryQuery(*query)};
        for (const std::string& w : wrong)
          standIn.writeDatagram(w.data(), qint64(w.size()), d.senderAddress(), d.senderPort());
      }
    });
    MakeLobby();
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    Search();
    QCOMPARE(queries, 1);
    QCOMPARE(FForm->Label2->text(), QString("Серверы не найдены"));
    QVERIFY(!FForm->ListBox1->isVisible());
    QVERIFY(FForm->Memo1->isVisible());
    QCOMPARE(FForm->Edit1->text(), QString("127.0.0.1"));
  }

  // Escape and the window system's close both leave: the leave line frees
  // the slot, and the dialog ends with the result the game window quits on.
  void leavingTheLobbyEndsTheGame_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("window close") << false;
  }
  void leavingTheLobbyEndsTheGame() {
    QFETCH(bool, escape);
    StartServer();
    MakeLobby();
    ConnectFromLobby(*FForm, TLobbyTeam::Terrorists);
    QTRY_COMPARE_WITH_TIMEOUT(int(World().FMySlot), 1, WaitMs);
    if (escape)
      QTest::keyClick(FForm, Qt::Key_Escape);
    else
      QVERIFY(FForm->close());
    QVERIFY(!FForm->isVisible());
    QCOMPARE(FForm->result(), TForm2::QuitResult);
    QVERIFY(!FServer->WaitForLog("leave slot 1").empty());
    QVERIFY(!Connection().Active());
    QCOMPARE(int(FSession.FGameRunning), 0);
  }

  void anAbandonedAttemptAppliesNothing() {
    StartServer();
    QTcpServer decoy;
    QVERIFY(decoy.listen(QHostAddress::LocalHost, 0));
    MakeLobby();
    Connection().SetPort(decoy.serverPort());
    ConnectFromLobby(*FForm, TLobbyTeam::Terrorists);
    QTRY_VERIFY_WITH_TIMEOUT(decoy.hasPendingConnections(), WaitMs);
    QTcpSocket* abandoned = decoy.nextPendingConnection();

    Connection().SetPort(FServer->FPort);
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(World().FMySlot), 1, WaitMs);
    abandoned->write("id/9/evil.map/x/9/0/0/1/0/1/1/100/");
    abandoned->flush();
    QTest::qWait(200);
    QCOMPARE(int(World().FMySlot), 1);
    QCOMPARE(World().FMapName, std::string("default.map"));
    QCOMPARE(int(World().Players[9].Health), 0);
  }

  void leavingFreesTheSlotOnce() {
    const auto second = InGameWithAnother();
    QVERIFY(second);
    TTestClient& other = *second;

    Connection().SendText("1/0/0/1/0/0/0/100/");
    QCOMPARE(other.Next(), std::string("1/0/0/1/0/0/0/100/"));

    Connection().SendToDisconnect(FGame->Client().LeaveLine());
    QVERIFY(!FServer->WaitForLog("leave slot 1").empty());
    QVERIFY(!Connection().Active());
    Connection().SendToDisconnect(FGame->Client().LeaveLine());              // nothing left to close
    Connection().SendText("1/5/5/1/0/0/0/100/");  // goes nowhere
    QCOMPARE(other.Next(300), std::string());

    TTestClient next(FServer->FPort);
    QCOMPARE(next.Next().substr(0, 5), std::string("id/1/"));
  }
};

QTEST_MAIN(LobbyTest)
#include "LobbyTest.moc"
