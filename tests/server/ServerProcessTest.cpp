// The real ServerDorvex, headless, on a port of its own choosing, in a
// temporary base directory, with clients on loopback.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cp1251.h"
#include "protocol/Framer.h"

namespace {

constexpr int WaitMs = 5000;

void WriteFile(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One player's connection, seen through the client's framing.
class TTestClient {
public:
  explicit TTestClient(quint16 port) {
    FSocket.connectToHost("127.0.0.1", port);
    EXPECT_TRUE(FSocket.waitForConnected(WaitMs));
  }
  void Send(const std::string& bytes) {
    FSocket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    FSocket.flush();
  }
  // The next message, or empty when none arrives within `ms`.
  std::string Next(int ms = WaitMs) {
    QElapsedTimer clock;
    clock.start();
    while (FPending.empty()) {
      const int left = ms - static_cast<int>(clock.elapsed());
      if (left <= 0 || !FSocket.waitForReadyRead(left)) break;
      const QByteArray bytes = FSocket.readAll();
      for (auto& m : FFramer.Feed(std::string_view(bytes.constData(), bytes.size())))
        FPending.push_back(std::move(m));
    }
    if (FPending.empty()) return {};
    std::string m = FPending.front();
    FPending.erase(FPending.begin());
    return m;
  }
  void Close() {
    FSocket.disconnectFromHost();
    if (FSocket.state() != QAbstractSocket::UnconnectedState) FSocket.waitForDisconnected(WaitMs);
  }

private:
  QTcpSocket FSocket;
  TFramer FFramer{TFramerRole::Client};
  std::vector<std::string> FPending;
};

class ServerProcess : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    QDir(FDir.path()).mkdir("maps");
    WriteFile(FDir.filePath("maps/default.map"), "Default\r\n");
    WriteFile(FDir.filePath("maps/arena.map"), "Arena\r\n");
  }
  void TearDown() override {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.terminate();
      if (!FProcess.waitForFinished(WaitMs)) FProcess.kill();
    }
  }

  // Starts the server and waits for its "listening" line.
  void Start(const QStringList& extra = {}) {
    FProcess.setWorkingDirectory(FDir.path());
    FProcess.start(DORVEX_SERVER_BIN, QStringList{"--headless", "--port", "0"} + extra);
    ASSERT_TRUE(FProcess.waitForStarted(WaitMs));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < WaitMs) {
      if (!FProcess.canReadLine() && !FProcess.waitForReadyRead(WaitMs)) break;
      const std::string line = FProcess.readLine().trimmed().toStdString();
      FLog.push_back(line);
      if (line.rfind("listening on ", 0) == 0) {
        const auto at = line.rfind(" port ");
        FAddress = line.substr(13, at - 13);
        FPort = static_cast<quint16>(std::stoi(line.substr(at + 6)));
        return;
      }
    }
    FAIL() << "no listening line";
  }

  // Waits for the server to log a line that starts with `prefix`.
  bool WaitForLog(const std::string& prefix) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < WaitMs) {
      while (FProcess.canReadLine()) {
        const std::string line = FProcess.readLine().trimmed().toStdString();
        FLog.push_back(line);
        if (line.rfind(prefix, 0) == 0) return true;
      }
      FProcess.waitForReadyRead(100);
    }
    return false;
  }

  std::unique_ptr<TTestClient> Join() { return std::make_unique<TTestClient>(FPort); }

  QTemporaryDir FDir;
  QProcess FProcess;
  std::vector<std::string> FLog;
  std::string FAddress;
  quint16 FPort = 0;
};

std::string Handshake(int slot, const std::string& map, int count) {
  return Utf8ToCp1251("id/" + std::to_string(slot) + "/" + map + "/Информация: в игре " +
                      std::to_string(count) + " человек/");
}

TEST_F(ServerProcess, GivesSlotsRelaysAndFreesSlots) {
  Start();
  auto a = Join();
  ASSERT_EQ(a->Next(), Handshake(1, "default.map", 1));
  auto b = Join();
  ASSERT_EQ(b->Next(), Handshake(2, "default.map", 2));
  auto c = Join();
  // The exact bytes of the third newcomer's line.
  ASSERT_EQ(c->Next(), "id/3/default.map/\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF: \xE2 \xE8\xE3\xF0\xE5 3 "
                       "\xF7\xE5\xEB\xEE\xE2\xE5\xEA/");

  // Relayed byte for byte to everybody but the sender; joined lines both arrive.
  a->Send("1/100/200/3/1/0/1/95/1/110/200/3/0/0/1/95/");
  for (auto* other : {b.get(), c.get()}) {
    EXPECT_EQ(other->Next(), "1/100/200/3/1/0/1/95/");
    EXPECT_EQ(other->Next(), "1/110/200/3/0/0/1/95/");
  }
  EXPECT_EQ(a->Next(300), "");

  // A line in somebody else's name goes nowhere; the sender's own line after it does.
  b->Send("1/0/0/1/0/0/0/0/");
  b->Send("2/5/5/1/0/1/0/100/");
  EXPECT_EQ(a->Next(), "2/5/5/1/0/1/0/100/");
  EXPECT_EQ(c->Next(), "2/5/5/1/0/1/0/100/");

  // A leave naming another slot changes nothing; the own one frees it.
  b->Send("f/1/");
  b->Send("f/2/");
  b->Close();
  ASSERT_TRUE(WaitForLog("disconnect slot 0"));
  auto d = Join();
  EXPECT_EQ(d->Next(), Handshake(2, "default.map", 3));

  // A client that vanishes without a leave line gives its slot back too.
  c->Close();
  ASSERT_TRUE(WaitForLog("disconnect slot 3"));
  auto e = Join();
  EXPECT_EQ(e->Next(), Handshake(3, "default.map", 3));
}

TEST_F(ServerProcess, WritesSettingsAndAnnouncesTheChosenMap) {
  Start({"--map", "arena.map"});
  EXPECT_EQ(ReadFile(FDir.filePath("settings.txt")), FAddress + "\r\n");
  auto a = Join();
  EXPECT_EQ(a->Next(), Handshake(1, "arena.map", 1));
}

TEST_F(ServerProcess, EndsCleanlyOnTerminate) {
  Start();
  FProcess.terminate();
  ASSERT_TRUE(FProcess.waitForFinished(WaitMs));
  EXPECT_EQ(FProcess.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(FProcess.exitCode(), 0);
}

struct TBadStart {
  QStringList Args;
  int ExitCode;
};

TEST_F(ServerProcess, RefusesBadOptionsAndBusyPorts) {
  QTcpServer busy;
  ASSERT_TRUE(busy.listen(QHostAddress::AnyIPv4, 0));
  const QString busyPort = QString::number(busy.serverPort());
  const TBadStart cases[] = {
      {{"--headless", "--map", "../default.map"}, 2},
      {{"--headless", "--map", "missing.map"}, 2},
      {{"--headless", "--port", "70000"}, 2},
      {{"--headless", "--bogus"}, 2},
      {{"--headless", "--port", busyPort}, 1},
  };
  for (const auto& bad : cases) {
    QProcess p;
    p.setWorkingDirectory(FDir.path());
    p.start(DORVEX_SERVER_BIN, bad.Args);
    ASSERT_TRUE(p.waitForFinished(WaitMs)) << bad.Args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), bad.ExitCode) << bad.Args.join(' ').toStdString();
    EXPECT_FALSE(p.readAllStandardError().isEmpty()) << bad.Args.join(' ').toStdString();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
