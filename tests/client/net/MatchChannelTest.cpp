// The match channel's socket shell, under a client core as the game window
// has it, against a loopback QTcpServer that plays the server's side: the
// hello, lines cut and answered, and the ways the channel ends.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "client/net/MatchChannel.h"
#include "protocol/Messages.h"

namespace {

constexpr int WaitMs = 5000;

// What the core says on the match channel goes to the channel under test.
struct TToChannel : TClientLink {
  void SendMatch(std::string_view line) override { Channel->Send(line); }
  void CloseMatch() override { Channel->Close(); }
  TMatchChannel* Channel = nullptr;
};

}  // namespace

class MatchChannelTest : public QObject {
  Q_OBJECT

  QElapsedTimer FClock;
  std::unique_ptr<QTcpServer> FServer;
  TToChannel FLink;
  std::unique_ptr<TGameClient> FClient;
  std::unique_ptr<TMatchChannel> FChannel;
  std::vector<TMatchNews> FNews;  // what the channel handed the game
  QTcpSocket* FPeer = nullptr;         // the server's end of the channel
  QByteArray FHeard;                   // what the server's end read

  // The channel opened for slot 3 and accepted; true once the hello is heard.
  bool Open() {
    FClient->BeginMatch("Anna", 4242);
    FChannel->Open(QHostAddress::LocalHost, FServer->serverPort());
    if (!FServer->waitForNewConnection(WaitMs)) return false;
    FPeer = FServer->nextPendingConnection();
    connect(FPeer, &QTcpSocket::readyRead, this, [this] { FHeard += FPeer->readAll(); });
    return QTest::qWaitFor([this] { return FHeard.endsWith('\n'); }, WaitMs);
  }
  bool Welcomed() {
    if (!Open()) return false;
    FPeer->write("welcome 1 3 Anna\n");
    return QTest::qWaitFor([this] { return FClient->Match().Welcomed(); }, WaitMs);
  }

private slots:
  void init() {
    FClock.start();
    FServer = std::make_unique<QTcpServer>();
    QVERIFY(FServer->listen(QHostAddress::LocalHost, 0));
    // Slot 3 on default.map, which its empty data folder does not have.
    FChannel.reset();
    FClient = std::make_unique<TGameClient>(TGameClientSetup{}, FLink);
    FClient->ChooseTeam(0);
    FClient->Receive(BuildHandshake(3, "default.map", 3));
    FChannel = std::make_unique<TMatchChannel>(*FClient, [this] { return FClock.elapsed(); });
    FLink.Channel = FChannel.get();
    FNews.clear();
    FChannel->FOnNews = [this](const TMatchNews& news) { FNews.push_back(news); };
    FPeer = nullptr;
    FHeard.clear();
  }
  void cleanup() {
    FChannel.reset();
    FClient.reset();
    FServer.reset();
  }

  // The hello first, then the server's lines however the bytes are cut,
  // each answered and handed on.
  void theHelloThenLinesInAnyPieces() {
    QVERIFY(Open());
    QCOMPARE(FHeard, QByteArray("hello 1 3 4242 Anna\n"));
    FHeard.clear();
    const QByteArray lines = "welcome 1 3 Anna\r\nround running 0 0 20 0 0 other.map\nnonsense here\nping 77\n";
    for (const QByteArray& piece : {lines.left(5), lines.mid(5, 30), lines.mid(35)}) {
      FPeer->write(piece);
      FPeer->flush();
      QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(FHeard, QByteArray("pong 77\n"), WaitMs);
    QVERIFY(FClient->Match().Welcomed());
    const auto named = [](const TMatchNews& news) { return news.MapRefused && news.MapRefused->Name == "other.map"; };
    QVERIFY(std::find_if(FNews.begin(), FNews.end(), named) != FNews.end());

    FChannel->Send("died 2\n");
    QTRY_COMPARE_WITH_TIMEOUT(FHeard, QByteArray("pong 77\ndied 2\n"), WaitMs);
  }

  // A line past 512 bytes comes from something that does not speak the
  // channel: the client closes, and the game plays on with a notice.
  void anOverlongLineCloses() {
    QVERIFY(Welcomed());
    QSignalSpy gone(FPeer, &QTcpSocket::disconnected);
    FPeer->write(QByteArray(511, 'a'));
    FPeer->flush();
    QTest::qWait(50);
    QVERIFY(FChannel->Active());  // 511 bytes may still be a line
    FPeer->write("a");
    QTRY_VERIFY_WITH_TIMEOUT(gone.count() == 1, WaitMs);
    QVERIFY(!FChannel->Active());
    QCOMPARE(FClient->Match().Notice(FClock.elapsed())->Kind, TMatchNoticeKind::Lost);
  }

  // A server that stops reading does not make the client hold its lines
  // without end.
  void aBackedUpChannelCloses() {
    QVERIFY(Welcomed());
    const std::string line = "chat all " + std::string(380, 'x') + "\n";
    for (int i = 0; i < 100; ++i) FChannel->Send(line);
    QVERIFY(FChannel->Active());
    for (int i = 0; i < 100; ++i) FChannel->Send(line);
    QVERIFY(!FChannel->Active());
    QCOMPARE(FClient->Match().Notice(FClock.elapsed())->Kind, TMatchNoticeKind::Lost);
  }

  // No channel on the server's port: said once, and nothing else happens.
  void noListenerMeansNoChannel() {
    const quint16 port = FServer->serverPort();
    FServer->close();
    FClient->BeginMatch("Anna", 4242);
    FChannel->Open(QHostAddress::LocalHost, port);
    QTRY_VERIFY_WITH_TIMEOUT(FClient->Match().Notice(FClock.elapsed()).has_value(), WaitMs);
    QCOMPARE(FClient->Match().Notice(FClock.elapsed())->Kind, TMatchNoticeKind::NoChannel);
    QVERIFY(!FChannel->Active());
    QVERIFY(FNews.empty());
  }

  // Something on the port that takes the hello and never answers is no
  // match channel either.
  void noWelcomeMeansNoChannel() {
    FChannel->SetWelcomeTimeout(300);
    QVERIFY(Open());
    QSignalSpy gone(FPeer, &QTcpSocket::disconnected);
    QTRY_VERIFY_WITH_TIMEOUT(gone.count() == 1, WaitMs);
    QCOMPARE(FClient->Match().Notice(FClock.elapsed())->Kind, TMatchNoticeKind::NoChannel);

    // Welcomed in time, the channel stays however quiet it is then.
    init();
    FChannel->SetWelcomeTimeout(300);
    QVERIFY(Welcomed());
    QTest::qWait(600);
    QVERIFY(FChannel->Active());
  }

  // The server's close line ends the channel from this side at once.
  void aCloseLineEndsTheChannel() {
    QVERIFY(Welcomed());
    QSignalSpy gone(FPeer, &QTcpSocket::disconnected);
    FPeer->write("close kicked the host removed you\n");
    QTRY_VERIFY_WITH_TIMEOUT(gone.count() == 1, WaitMs);
    QVERIFY(!FChannel->Active());
    const std::optional<TMatchNotice> notice = FClient->Match().Notice(FClock.elapsed());
    QVERIFY(notice);
    QCOMPARE(notice->Kind, TMatchNoticeKind::Closed);
    QCOMPARE(notice->Reason, std::string("the host removed you"));
  }
};

QTEST_GUILESS_MAIN(MatchChannelTest)
#include "MatchChannelTest.moc"
