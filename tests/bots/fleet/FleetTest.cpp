// The fleet against a scripted server on a fake clock: the beat, the
// handshakes, --team auto, leaving, the exit statuses, a flood, and a
// hostile map name on the terminal.
#include "bots/fleet/Fleet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/StateLine.h"
#include "tests/bots/fleet/FakeNet.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/Handshake.h"

namespace {

// Another player's line, as the relay passes it on.
std::string PlayerLine(int slot, int team) {
  return BuildStateLine(TStateLine{slot, 100, 100, 1, 0, team, 0, 100});
}

TBotOptions Options(int count, std::optional<int> team) {
  TBotOptions options;
  options.Count = count;
  options.Team = team;
  return options;
}

// When each state line reached the server.
std::vector<int64_t> LineTimes(const TFakePeer& peer) {
  std::vector<int64_t> times;
  for (const auto& sent : peer.Sent)
    if (ParseStateLine(sent.Bytes)) times.push_back(sent.AtMs);
  return times;
}

// The last bytes the server took from the bot, "" when none.
std::string LastSent(const TFakePeer& peer) { return peer.Sent.empty() ? "" : peer.Sent.back().Bytes; }

std::vector<int64_t> Beats(int64_t from, int64_t to) {
  std::vector<int64_t> times;
  for (int64_t t = from; t <= to; t += TickMs) times.push_back(t);
  return times;
}

class Fleet : public testing::Test {
protected:
  TBotExit Run(const TBotOptions& options) {
    TFleet fleet(options, FBaseDir, TFleetSystem{FNet, FNet, FOut, FErr});
    return fleet.Run();
  }
  // A connection whose server gives `slot` on default.map.
  TFakePeer& Joining(int slot) {
    TFakePeer& peer = FNet.Accept();
    peer.Inbox = Handshake(slot, "default.map", slot);
    return peer;
  }

  TFakeNet FNet;
  std::ostringstream FOut;
  std::ostringstream FErr;
  std::filesystem::path FBaseDir = content::MapsDir().parent_path();
};

TEST_F(Fleet, PlaysOnTheBeatAndLeavesWhenTold) {
  TFakePeer& first = Joining(3);
  TFakePeer& second = Joining(4);
  FNet.QuitAtMs = 1050;
  EXPECT_EQ(Run(Options(2, 1)), TBotExit::Done);

  EXPECT_EQ(FOut.str(),
            "bot 1: slot 3, CounterTerrorists, map default.map, skill 2\n"
            "bot 2: slot 4, CounterTerrorists, map default.map, skill 2\n"
            "BotDorvex: 2 bots left the game\n");
  EXPECT_EQ(FErr.str(), "");
  for (const auto& [peer, slot] : {std::pair{&first, 3}, std::pair{&second, 4}}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    EXPECT_EQ(LineTimes(*peer), Beats(100, 1000));
    ASSERT_FALSE(peer->Sent.empty());
    const auto line = ParseStateLine(peer->Sent.front().Bytes);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Slot, slot);
    EXPECT_EQ(line->Team, 1);
    EXPECT_EQ(LastSent(*peer), "f/" + std::to_string(slot) + "/");
    EXPECT_EQ(peer->Sent.back().AtMs, 1050);
    EXPECT_TRUE(peer->Shut);
    EXPECT_TRUE(peer->Closed);
  }
  EXPECT_LT(FNet.NowMs(), 1050 + TickMs) << "the server closed at once; no need to wait";
}

// Woken 30 ms late, the beat keeps its phase; woken more than a beat late, it
// starts again from the wake-up, and never ticks twice to catch up.
TEST_F(Fleet, ALateWakeUpRestartsTheBeat) {
  const struct {
    int64_t WokeAt;
    std::vector<int64_t> Lines;
  } cases[] = {
      {330, {100, 200, 330, 400, 500, 600, 700, 800}},
      {650, {100, 200, 650, 750, 850}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("woke at " + std::to_string(c.WokeAt));
    FNet = TFakeNet();
    TFakePeer& peer = Joining(1);
    FNet.Oversleep[300] = c.WokeAt;
    FNet.QuitAtMs = 880;
    EXPECT_EQ(Run(Options(1, 0)), TBotExit::Done);
    EXPECT_EQ(LineTimes(peer), c.Lines);
  }
}

// A CounterTerrorist is in the game. Three bots listen for a second, then two
// join the Terrorists and one him; none speaks before it has chosen.
TEST_F(Fleet, TeamAutoListensThenBalances) {
  std::vector<TFakePeer*> peers;
  for (int slot = 2; slot <= 4; ++slot) peers.push_back(&Joining(slot));
  for (int64_t t = 50; t < 2000; t += TickMs)
    FNet.At(t, [&peers] {
      for (TFakePeer* peer : peers) peer->Inbox += PlayerLine(1, 1);
    });
  FNet.QuitAtMs = 1250;
  EXPECT_EQ(Run(Options(3, std::nullopt)), TBotExit::Done);

  EXPECT_EQ(FOut.str(),
            "bot 1: slot 2, Terrorists, map default.map, skill 2\n"
            "bot 2: slot 3, Terrorists, map default.map, skill 2\n"
            "bot 3: slot 4, CounterTerrorists, map default.map, skill 2\n"
            "BotDorvex: 3 bots left the game\n");
  for (TFakePeer* peer : peers) {
    const auto times = LineTimes(*peer);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), 100 + TFleet::ListenTicks * TickMs);
  }
}

TEST_F(Fleet, EndsWithAStatusThatSaysWhy) {
  const struct {
    const char* Name;
    std::function<void(TFakeNet&)> Server;
    int Count;
    TBotExit Exit;
    std::string Err;  // the messages, in order
  } cases[] = {
      {"no server", [](TFakeNet& net) { net.Refuse(); }, 2, TBotExit::Failed,
       "BotDorvex: cannot connect to 127.0.0.1:7771: Connection refused. Is ServerDorvex running there?\n"},
      {"every bot refused",
       [](TFakeNet& net) {
         for (int i = 0; i < 2; ++i) net.Accept().Inbox = Handshake(0, "default.map", 11);
       },
       2, TBotExit::ServerFull,
       "BotDorvex: bot 1: the server has no free slot\n"
       "BotDorvex: bot 2: the server has no free slot\n"
       "BotDorvex: the server has no free slot\n"},
      {"a full server says nothing",
       [](TFakeNet& net) {
         net.Accept();
         net.Accept();
       },
       2, TBotExit::ServerFull,
       "BotDorvex: bot 1: the server gave no slot within 5 s: it is full, or not a Dorvex server\n"
       "BotDorvex: bot 2: the server gave no slot within 5 s: it is full, or not a Dorvex server\n"
       "BotDorvex: the server has no free slot\n"},
      {"one refused, one lost",
       [](TFakeNet& net) {
         net.Accept().Inbox = Handshake(0, "default.map", 11);
         net.Accept().Closes = true;
       },
       2, TBotExit::Failed,
       "BotDorvex: bot 1: the server has no free slot\n"
       "BotDorvex: bot 2: the server closed the connection before it gave a slot\n"
       "BotDorvex: no bot is left in the game\n"},
      {"closed after the handshake",
       [](TFakeNet& net) {
         TFakePeer& peer = net.Accept();
         peer.Inbox = Handshake(1, "default.map", 1);
         peer.Closes = true;
       },
       1, TBotExit::Failed,
       "BotDorvex: bot 1: the server closed the connection\n"
       "BotDorvex: no bot is left in the game\n"},
      {"sending fails",
       [](TFakeNet& net) {
         TFakePeer& peer = net.Accept();
         peer.Inbox = Handshake(1, "default.map", 1);
         peer.Broken = true;
       },
       1, TBotExit::Failed,
       "BotDorvex: bot 1: the connection failed\n"
       "BotDorvex: no bot is left in the game\n"},
      {"waiting fails",
       [](TFakeNet& net) {
         net.Accept();
         net.FailWaits = true;
       },
       1, TBotExit::Failed, "BotDorvex: cannot wait for the server's messages\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FNet = TFakeNet();
    FOut.str("");
    FErr.str("");
    c.Server(FNet);
    FNet.QuitAtMs = 60000;  // never reached when the run ends by itself
    EXPECT_EQ(Run(Options(c.Count, 0)), c.Exit);
    EXPECT_EQ(FErr.str(), c.Err);
    EXPECT_EQ(FOut.str().find("left the game"), std::string::npos);
    EXPECT_FALSE(FNet.QuitWait);
  }
}

TEST_F(Fleet, WaitsFiveSecondsForAHandshake) {
  FNet.Accept();
  EXPECT_EQ(Run(Options(1, 0)), TBotExit::ServerFull);
  EXPECT_GE(FNet.NowMs(), TFleet::HandshakeWaitMs);
  EXPECT_LE(FNet.NowMs(), TFleet::HandshakeWaitMs + TickMs);
}

TEST_F(Fleet, ALaterBotThatCannotConnectIsSkipped) {
  TFakePeer& first = Joining(1);
  FNet.Refuse();
  TFakePeer& third = Joining(2);
  FNet.QuitAtMs = 250;
  EXPECT_EQ(Run(Options(3, 0)), TBotExit::Done);
  EXPECT_EQ(FErr.str(), "BotDorvex: bot 2: cannot connect to 127.0.0.1:7771: Connection refused\n");
  EXPECT_EQ(FOut.str(),
            "bot 1: slot 1, Terrorists, map default.map, skill 2\n"
            "bot 3: slot 2, Terrorists, map default.map, skill 2\n"
            "BotDorvex: 2 bots left the game\n");
  EXPECT_EQ(LineTimes(first), Beats(100, 200));
  EXPECT_EQ(LineTimes(third), Beats(100, 200));
}

// Told to quit before every handshake came: only a bot with a slot has a
// leave line to send, and counts as having left; both end their side.
TEST_F(Fleet, OnlyABotWithASlotSaysItLeaves) {
  TFakePeer& joined = Joining(1);
  TFakePeer& waiting = FNet.Accept();
  FNet.QuitAtMs = 50;
  EXPECT_EQ(Run(Options(2, 0)), TBotExit::Done);
  EXPECT_EQ(FOut.str(), "bot 1: slot 1, Terrorists, map default.map, skill 2\nBotDorvex: 1 bot left the game\n");
  ASSERT_EQ(joined.Sent.size(), 1u);
  EXPECT_EQ(joined.Sent[0].Bytes, "f/1/");
  EXPECT_TRUE(waiting.Sent.empty());
  EXPECT_TRUE(joined.Shut && waiting.Shut);
  EXPECT_TRUE(joined.Closed && waiting.Closed);
}

// After the leave line the bot reads until the server closes, for a second
// at most, and no longer than a flood allows.
TEST_F(Fleet, LeavingWaitsForTheServerAtMostASecond) {
  const struct {
    const char* Name;
    bool ClosesOnShutdown;
    bool Floods;
    int64_t LeftBy;  // the run ends at most this long after the quit
  } cases[] = {
      {"closes", true, false, 2 * TFakeNet::PassMs},
      {"stays silent", false, false, TFleet::LeaveWaitMs},
      {"floods", false, true, TFleet::LeaveDrainBytes / TFleet::ReadChunkBytes * TFakeNet::PassMs + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FNet = TFakeNet();
    FOut.str("");
    TFakePeer& peer = Joining(1);
    peer.ClosesOnShutdown = c.ClosesOnShutdown;
    constexpr int64_t quit = 250;
    FNet.QuitAtMs = quit;
    if (c.Floods) FNet.At(quit, [&peer] { peer.Flood = PlayerLine(2, 1); });
    EXPECT_EQ(Run(Options(1, 0)), TBotExit::Done);
    EXPECT_EQ(LastSent(peer), "f/1/");
    EXPECT_TRUE(peer.Closed);
    EXPECT_LE(FNet.NowMs() - quit, c.LeftBy);
    EXPECT_LE(peer.Read - Handshake(1, "default.map", 1).size(), TFleet::LeaveDrainBytes);
    EXPECT_EQ(FOut.str().substr(FOut.str().rfind("BotDorvex:")), "BotDorvex: 1 bot left the game\n");
  }
}

// A server that sends without end: each pass reads a bounded amount, each
// beat a bounded share, the bot still plays on the beat, and the quit is
// served at once with a normal exit.
TEST_F(Fleet, AFloodNeitherStarvesTheBeatNorHoldsOffTheQuit) {
  TFakePeer& peer = Joining(1);
  peer.Flood = PlayerLine(2, 1);
  peer.ClosesOnShutdown = false;
  FNet.QuitAtMs = 1050;
  EXPECT_EQ(Run(Options(1, 0)), TBotExit::Done);

  EXPECT_EQ(FOut.str(), "bot 1: slot 1, Terrorists, map default.map, skill 2\nBotDorvex: 1 bot left the game\n");
  EXPECT_EQ(LineTimes(peer), Beats(100, 1000));
  EXPECT_EQ(LastSent(peer), "f/1/");
  EXPECT_LE(peer.MaxReadPerPass, TFleet::ReadChunkBytes);
  EXPECT_LE(peer.MaxReadPerSend, TFleet::ReadPerTickBytes);
  EXPECT_GE(peer.MaxReadPerSend, TFleet::ReadPerTickBytes / 2) << "the flood was not read at all";
  ASSERT_TRUE(FNet.QuitWait);
  EXPECT_LE(FNet.Waits - *FNet.QuitWait, int(TFleet::LeaveDrainBytes / TFleet::ReadChunkBytes) + 1);
  EXPECT_LT(peer.Read, TFakePeer::FloodCap);
}

// Whatever the server names its map, what reaches the terminal has no
// control characters: not when the map is missing, not when it plays.
TEST_F(Fleet, AServersMapNameReachesTheTerminalWithoutControls) {
  // UTF-8 here; the wire carries it in code page 1251.
  const std::string hostile = "\x1b]0;owned\x07\r\nBotDorvex: 9 bots left the game\x1b[2J\x7fкарта.map";
  const std::string shown = "?]0;owned???BotDorvex: 9 bots left the game?[2J?карта.map";
  TTempDir dir;
  std::filesystem::create_directory(dir / "maps");
  std::filesystem::copy_file(content::MapsDir() / "default.map", dir / "maps" / hostile);

  const struct {
    const char* Name;
    std::filesystem::path BaseDir;
    TBotExit Exit;
    std::string Out;
    std::string Err;
  } cases[] = {
      {"missing", content::MapsDir().parent_path(), TBotExit::Failed, "",
       "BotDorvex: bot 1: the server plays \"" + shown + "\", which is not in " +
           (content::MapsDir().parent_path() / "maps").string() +
           "\nBotDorvex: no bot is left in the game\n"},
      {"played", dir.Path(), TBotExit::Done,
       "bot 1: slot 1, Terrorists, map " + shown + ", skill 2\nBotDorvex: 1 bot left the game\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FNet = TFakeNet();
    FOut.str("");
    FErr.str("");
    FBaseDir = c.BaseDir;
    TFakePeer& peer = FNet.Accept();
    peer.Inbox = Handshake(1, hostile, 1);
    FNet.QuitAtMs = 150;
    EXPECT_EQ(Run(Options(1, 0)), c.Exit);
    EXPECT_EQ(FOut.str(), c.Out);
    EXPECT_EQ(FErr.str(), c.Err);
    EXPECT_EQ(LastSent(peer), "f/1/") << "it leaves the game either way";
  }
}

}  // namespace
