// The real ServerDorvex, headless, on a port of its own choosing, in a
// temporary base directory, with clients on loopback.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Handshake.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Loopback.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/ProcFigures.h"
#include "tests/support/TestClient.h"

namespace {

constexpr int WaitMs = THeadlessServer::WaitMs;

// What one recv() brings within WaitMs; empty on a close or a timeout.
std::string ReceiveOnce(int fd) {
  timeval limit{WaitMs / 1000, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char buffer[4096];
  const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
  return got > 0 ? std::string(buffer, std::size_t(got)) : std::string();
}

// Everything until the peer closes; empty when it does not close within WaitMs.
std::string ReceiveUntilClose(int fd) {
  timeval limit{0, 100000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string bytes;
  char buffer[4096];
  const int64_t end = MonotonicUs() + int64_t(WaitMs) * 1000;
  while (MonotonicUs() < end) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got == 0) return bytes;
    if (got > 0) bytes.append(buffer, std::size_t(got));
  }
  return {};
}

// A port that was free a moment ago.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0;
  close(fd);
  return ok ? ntohs(a.sin_port) : -1;
}

int LocalPort(int fd) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

class ServerProcess : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    WriteServerMaps(Base());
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
  ASSERT_TRUE(WaitForLog("disconnect slot 0 (left slot 2)"));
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

// A newcomer that resets at once: the server sees its connect, then its
// disconnect, and every "players" line counts what the log has shown so far.
TEST_F(ServerProcess, CountsANewcomerThatResetsAtOnceInOrder) {
  Start();
  auto a = Join();
  ASSERT_EQ(a->Next(), Handshake(1, "default.map", 1));
  constexpr int Resets = 20;
  for (int i = 0; i < Resets; ++i) {
    const int fd = ConnectLoopback(FServer.FPort);
    ASSERT_GE(fd, 0);
    HardClose(fd);
  }

  int open = 0, arrived = 0;
  std::vector<std::string> faults;
  const int64_t end = MonotonicUs() + int64_t(WaitMs) * 1000;
  while ((arrived < Resets + 1 || open != 1) && MonotonicUs() < end) {
    for (const auto& line : FServer.FProcess.NewLogLines()) {
      if (line.starts_with("connect slot ")) ++open, ++arrived;
      if (line.starts_with("refused ")) ++arrived;
      if (line.starts_with("disconnect slot ") && --open < 1) faults.push_back("early: " + line);
      if (line.starts_with("players ") && line != "players " + std::to_string(open))
        faults.push_back(line + " with " + std::to_string(open) + " open");
    }
    SleepMs(5);
  }
  EXPECT_EQ(arrived, Resets + 1);
  EXPECT_EQ(open, 1);
  EXPECT_TRUE(faults.empty()) << faults.front();
  // The first player is still served.
  auto b = Join();
  b->Next();
  a->Send("1/5/5/1/0/1/0/100/");
  EXPECT_EQ(b->Next(), "1/5/5/1/0/1/0/100/");
}

// Its stdout a pipe that nobody reads: the log fills the pipe, and the relay
// goes on accepting and relaying all the same.
TEST_F(ServerProcess, KeepsRelayingWhenNobodyReadsItsLog) {
  const int port = FreePort();
  ASSERT_GT(port, 0);
  int log[2];
  ASSERT_EQ(pipe2(log, O_CLOEXEC), 0);
  const std::string base = Base().string(), portText = std::to_string(port);
  const char* argv[] = {DORVEX_SERVER_BIN, "--headless", "--port", portText.c_str(), "--no-discovery", nullptr};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (chdir(base.c_str()) != 0 || dup2(log[1], 1) < 0 || dup2(quiet, 2) < 0) _exit(127);
    execv(argv[0], const_cast<char**>(argv));
    _exit(127);
  }
  close(log[1]);
  struct TReap {
    pid_t Pid;
    ~TReap() {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
  } reap{pid};

  int fd = -1;
  for (int i = 0; i < 100 && fd < 0; ++i) {
    SleepMs(i == 0 ? 0 : 50);
    fd = ConnectLoopback(port);
  }
  ASSERT_GE(fd, 0) << "no server on port " << port;
  close(fd);
  // Four log lines each, far more than the pipe and the log's queue hold.
  // Each ends when the server has closed its side: one connection at a time.
  for (int i = 0; i < 2000; ++i) {
    fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0) << "cycle " << i;
    shutdown(fd, SHUT_WR);
    const std::string heard = ReceiveUntilClose(fd);
    close(fd);
    ASSERT_TRUE(heard.starts_with("id/")) << "cycle " << i;
  }

  auto a = std::make_unique<TTestClient>(port);
  const auto slot = [](const std::string& handshake) { return handshake.substr(3, handshake.find('/', 3) - 3); };
  const std::string as = slot(a->Next());
  auto b = std::make_unique<TTestClient>(port);
  ASSERT_FALSE(slot(b->Next()).empty());
  a->Send(as + "/5/5/1/0/1/0/100/");
  EXPECT_EQ(b->Next(), as + "/5/5/1/0/1/0/100/");

  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < WaitMs / 10 && waitpid(pid, &status, WNOHANG) != pid; ++i) SleepMs(10);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  close(log[0]);
}

// A client that never reads while nine others flood it with the longest
// lines: the server's kernel queue for it stays small, and what it finally
// reads is whole lines only.
TEST_F(ServerProcess, BoundsWhatWaitsForAClientThatDoesNotRead) {
  Start();
  // A small receive buffer, so the server's side fills, not the reader's.
  const int reader = ConnectLoopback(FServer.FPort, {}, 4096);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(ReceiveOnce(reader), Handshake(1, "default.map", 1));

  std::vector<int> senders;
  std::vector<std::string> lines;
  for (int slot = 2; slot <= 10; ++slot) {
    const int fd = ConnectLoopback(FServer.FPort);
    ASSERT_GE(fd, 0);
    senders.push_back(fd);
    ASSERT_EQ(ReceiveOnce(fd), Handshake(slot, "default.map", slot));
    const std::string tail = "/0/1/0/0/1/100/";
    const std::string head = std::to_string(slot) + "/";
    lines.push_back(head + std::string(250 - head.size() - tail.size(), '7') + tail);
  }

  int64_t most = 0;
  const int64_t end = MonotonicUs() + 3000000;
  while (MonotonicUs() < end) {
    // Faster than the server relays; it drops the excess.
    for (std::size_t i = 0; i < senders.size(); ++i)
      send(senders[i], lines[i].data(), lines[i].size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    most = std::max(most, LargestSendQueue(FServer.FPort, uint16_t(LocalPort(reader))));
    SleepMs(10);
  }
  EXPECT_GT(most, 8 * 1024) << "the flood never filled the queue";
  EXPECT_LT(most, 256 * 1024);

  std::string got;
  char buffer[65536];
  timeval limit{0, 300000};
  setsockopt(reader, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  for (int i = 0; i < 1000; ++i) {
    const ssize_t n = recv(reader, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, std::size_t(n));
  }
  std::size_t at = 0;
  while (at < got.size()) {
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) { return got.compare(at, l.size(), l) == 0; });
    ASSERT_NE(line, lines.end()) << "not a whole line at byte " << at << " of " << got.size();
    at += line->size();
  }
  EXPECT_GT(got.size(), 0u);
  for (int fd : senders) close(fd);
  close(reader);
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
      {{"--headless", "--score-limit", "10000"}, 2},
      {{"--headless", "--score-limit", "-1"}, 2},
      {{"--headless", "--time-limit", "1441"}, 2},
      {{"--headless", "--time-limit", "ten"}, 2},
      {{"--headless", "--idle-seconds", "-1"}, 2},
      {{"--headless", "--idle-seconds", "86401"}, 2},
      {{"--headless", "--slots-per-address", "0"}, 2},
      {{"--headless", "--slots-per-address", "11"}, 2},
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

TEST_F(ServerProcess, AnUnknownMapIsAnsweredWithTheMapsThere) {
  QProcess p;
  p.setWorkingDirectory(FDir.path());
  p.start(DORVEX_SERVER_BIN, {"--headless", "--map", "missing.map"});
  ASSERT_TRUE(p.waitForFinished(WaitMs));
  EXPECT_EQ(p.exitCode(), 2);
  const QString error = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(error.contains("\n  arena.map\n  default.map")) << error.toStdString();
}

TEST_F(ServerProcess, HelpAndVersionEndAtOnceWithoutListening) {
  for (const QString& option : {QString("--help"), QString("--version")}) {
    QProcess p;
    p.setWorkingDirectory(FDir.path());
    p.start(DORVEX_SERVER_BIN, {"--headless", option});
    ASSERT_TRUE(p.waitForFinished(WaitMs)) << option.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << option.toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(option == "--help" ? "usage: ServerDorvex" : "ServerDorvex ")) << out.toStdString();
    EXPECT_FALSE(out.contains("listening")) << out.toStdString();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
