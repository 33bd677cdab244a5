// The real ServerDorvex, headless, on a port of its own choosing, in a
// temporary base directory, with clients on loopback.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Handshake.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestClient.h"

namespace {

constexpr int WaitMs = THeadlessServer::WaitMs;

class ServerProcess : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    std::filesystem::create_directory(Base() / "maps");
    WriteFile(Base() / "maps" / "default.map", TMapBuilder().Title("Default").Text());
    WriteFile(Base() / "maps" / "arena.map", TMapBuilder().Title("Arena").Text());
  }

  std::filesystem::path Base() const { return FDir.path().toStdString(); }
  void Start(const std::vector<std::string>& extra = {}) {
    ASSERT_TRUE(FServer.StartServer(DORVEX_SERVER_BIN, Base(), extra));
  }
  bool WaitForLog(const std::string& prefix) { return !FServer.WaitForLog(prefix).empty(); }
  std::unique_ptr<TTestClient> Join() { return std::make_unique<TTestClient>(FServer.FPort); }

  QTemporaryDir FDir;
  THeadlessServer FServer;
};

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
  EXPECT_EQ(ReadFile(Base() / "settings.txt"), FServer.FAddress + "\r\n");
  auto a = Join();
  EXPECT_EQ(a->Next(), Handshake(1, "arena.map", 1));
}

TEST_F(ServerProcess, EndsCleanlyOnTerminate) {
  Start();
  FServer.FProcess.Terminate();
  ASSERT_TRUE(FServer.FProcess.WaitForExit(WaitMs));
  const int status = FServer.FProcess.Status();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(FServer.WaitForLog("stopped", 0).empty());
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
