// The relay's socket shell in this process, around a core with short limits:
// what only shows with real sockets and the event loop turning.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "server/RelayCore.h"
#include "server/RelayServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Handshake.h"
#include "tests/support/Loopback.h"
#include "tests/support/SpinUntil.h"

namespace {


// What has arrived, without waiting; `closed` set once the peer has closed.
std::string ReadNow(int fd, bool* closed = nullptr) {
  char buffer[4096];
  const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (closed) *closed = got == 0;
  return got > 0 ? std::string(buffer, std::size_t(got)) : std::string();
}

// Newcomers that reset before the server has accepted them: each count the
// window is given is the core's count at that moment, and the last one is right.
TEST(RelayServer, GivesTheWindowTheCountOfNewcomersThatResetAtOnce) {
  TRelayCore core;
  TRelayServer server(core);
  std::vector<int> counts;
  int stale = 0;
  server.FOnPlayerCount = [&](int count) {
    counts.push_back(count);
    if (count != int(core.ConnectionCount())) ++stale;
  };
  ASSERT_TRUE(server.Listen(0, nullptr));
  const int first = ConnectLoopback(server.Port());
  ASSERT_GE(first, 0);
  ASSERT_TRUE(SpinUntil([&] { return !counts.empty(); }));
  for (int i = 0; i < 20; ++i) {
    const int fd = ConnectLoopback(server.Port());
    ASSERT_GE(fd, 0);
    HardClose(fd);
  }
  ASSERT_TRUE(SpinUntil([&] { return counts.size() > 2 && core.ConnectionCount() == 1; }));
  SpinUntil([] { return false; }, 100);  // nothing more comes
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(counts.back(), 1);

  const int second = ConnectLoopback(server.Port());
  std::string heard;
  ASSERT_TRUE(SpinUntil([&] { return !(heard += ReadNow(second)).empty(); }));
  EXPECT_EQ(heard, Handshake(2, "default.map", 2));
  EXPECT_EQ(counts.back(), 2);
  close(first);
  close(second);
}

// A newcomer told of no slot that says nothing is closed once its idle time
// is up, by the timer alone: nothing else happens meanwhile.
TEST(RelayServer, ClosesAnIdleNewcomerWithoutASlotInTime) {
  TRelayLimits limits;
  limits.IdleMs = 300;
  TSlotTable taken;
  taken.fill(1);
  TRelayCore core(limits, taken);
  TRelayServer server(core);
  std::vector<std::string> log;
  server.FOnLog = [&](const std::string& line) { log.push_back(line); };
  ASSERT_TRUE(server.Listen(0, nullptr));

  const int fd = ConnectLoopback(server.Port());
  std::string heard;
  ASSERT_TRUE(SpinUntil([&] { return !(heard += ReadNow(fd)).empty(); }));
  EXPECT_EQ(heard, Handshake(0, "default.map", 1));
  const int64_t told = MonotonicUs();
  bool closed = false;
  ASSERT_TRUE(SpinUntil([&] { return ReadNow(fd, &closed), closed; }, 3000));
  const int64_t afterMs = (MonotonicUs() - told) / 1000;
  EXPECT_GE(afterMs, 250);
  EXPECT_LT(afterMs, 1500);
  EXPECT_EQ(core.ConnectionCount(), 0u);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "idle slot 0");
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
