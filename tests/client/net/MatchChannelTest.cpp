// The match channel's socket shell against a loopback QTcpServer that plays
// the server's side: the hello, lines cut and answered, and the ways the
// channel ends.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "client/net/MatchChannel.h"

namespace {

constexpr int WaitMs = 5000;

}  // namespace

class MatchChannelTest : public QObject {
  Q_OBJECT

  QElapsedTimer FClock;
  std::unique_ptr<QTcpServer> FServer;
  std::unique_ptr<TMatchView> FView;
  std::unique_ptr<TMatchChannel> FChannel;
  std::vector<TMatchOutput> FOutputs;  // what the channel handed the game
  QTcpSocket* FPeer = nullptr;         // the server's end of the channel
  QByteArray FHeard;                   // what the server's end read

  // The channel opened for slot 3 and accepted; true once the hello is heard.
  bool Open() {
    FView->Begin(3, "Anna", 4242, "default.map");
    FChannel->Open(QHostAddress::LocalHost, FServer->serverPort());
    if (!FServer->waitForNewConnection(WaitMs)) return false;
    FPeer = FServer->nextPendingConnection();
    connect(FPeer, &QTcpSocket::readyRead, this, [this] { FHeard += FPeer->readAll(); });
    return QTest::qWaitFor([this] { return FHeard.endsWith('\n'); }, WaitMs);
  }
  bool Welcomed() {
    if (!Open()) return false;
    FPeer->write("welcome 1 3 Anna\n");
    return QTest::qWaitFor([this] { return FView->Welcomed(); }, WaitMs);
  }

private slots:
  void init() {
    FClock.start();
    FServer = std::make_unique<QTcpServer>();
    QVERIFY(FServer->listen(QHostAddress::LocalHost, 0));
    FView = std::make_unique<TMatchView>();
    FChannel = std::make_unique<TMatchChannel>(*FView, [this] { return FClock.elapsed(); });
    FOutputs.clear();
    FChannel->FOnOutput = [this](const TMatchOutput& output) { FOutputs.push_back(output); };
    FPeer = nullptr;
    FHeard.clear();
  }
  void cleanup() {
    FChannel.reset();
    FView.reset();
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
    QVERIFY(FView->Welcomed());
    TMatchOutput map;
    map.LoadMap = "other.map";
    map.StartRound = true;
    QVERIFY(std::find(FOutputs.begin(), FOutputs.end(), map) != FOutputs.end());

    FChannel->Send(FView->OwnDeath(2).Send);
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
    QCOMPARE(FView->Notice(FClock.elapsed())->Kind, TMatchNoticeKind::Lost);
  }

  // A server that stops reading does not make the client hold its lines
  // without end.
  void aBackedUpChannelCloses() {
    QVERIFY(Welcomed());
    const std::string line = "chat all " + std::string(380, 'x') + "\n";
    FChannel->Send(std::vector<std::string>(100, line));
    QVERIFY(FChannel->Active());
    FChannel->Send(std::vector<std::string>(100, line));
    QVERIFY(!FChannel->Active());
    QCOMPARE(FView->Notice(FClock.elapsed())->Kind, TMatchNoticeKind::Lost);
  }

  // No channel on the server's port: said once, and nothing else happens.
  void noListenerMeansNoChannel() {
    const quint16 port = FServer->serverPort();
    FServer->close();
    FView->Begin(3, "Anna", 4242, "default.map");
    FChannel->Open(QHostAddress::LocalHost, port);
    QTRY_VERIFY_WITH_TIMEOUT(FView->Notice(FClock.elapsed()).has_value(), WaitMs);
    QCOMPARE(FView->Notice(FClock.elapsed())->Kind, TMatchNoticeKind::NoChannel);
    QVERIFY(!FChannel->Active());
    QVERIFY(FOutputs.empty());
  }

  // Something on the port that takes the hello and never answers is no
  // match channel either.
  void noWelcomeMeansNoChannel() {
    FChannel->SetWelcomeTimeout(300);
    QVERIFY(Open());
    QSignalSpy gone(FPeer, &QTcpSocket::disconnected);
    QTRY_VERIFY_WITH_TIMEOUT(gone.count() == 1, WaitMs);
    QCOMPARE(FView->Notice(FClock.elapsed())->Kind, TMatchNoticeKind::NoChannel);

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
    const std::optional<TMatchNotice> notice = FView->Notice(FClock.elapsed());
    QVERIFY(notice);
    QCOMPARE(notice->Kind, TMatchNoticeKind::Closed);
    QCOMPARE(notice->Reason, std::string("the host removed you"));
  }
};

QTEST_GUILESS_MAIN(MatchChannelTest)
#include "MatchChannelTest.moc"
