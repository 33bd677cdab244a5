// The fleet against a scripted server on a fake clock: the beat, the
// handshakes, --team auto, leaving, the exit statuses, a flood, a hostile
// map name on the terminal, and the match channel beside each connection.
#include "bots/fleet/Fleet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "bots/fleet/BotNames.h"
#include "protocol/MatchLines.h"
#include "protocol/MatchText.h"
#include "protocol/StateLine.h"
#include "world/Bases.h"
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

// The bot's state lines, with when each reached the server.
std::vector<std::pair<int64_t, TStateLine>> StateLines(const TFakePeer& peer) {
  std::vector<std::pair<int64_t, TStateLine>> lines;
  for (const auto& sent : peer.Sent)
    if (const auto line = ParseStateLine(sent.Bytes)) lines.emplace_back(sent.AtMs, *line);
  return lines;
}

// Everything the bot sent on a match channel, a line each, after its hello.
std::vector<std::string> AfterHello(const TFakePeer& channel) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < channel.Sent.size(); ++i) lines.push_back(channel.Sent[i].Bytes);
  return lines;
}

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
       "BotDorvex: the server is full: it has no free slot\n"},
      {"a full server says nothing",
       [](TFakeNet& net) {
         net.Accept();
         net.Accept();
       },
       2, TBotExit::ServerFull,
       "BotDorvex: bot 1: the server gave no slot within 5 s: it is full, or not a Dorvex server\n"
       "BotDorvex: bot 2: the server gave no slot within 5 s: it is full, or not a Dorvex server\n"
       "BotDorvex: the server is full: it has no free slot\n"},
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

// Once it plays, each bot opens the match channel at the game port + 1 and
// proves its slot with its relay connection's own port, asking for a name
// of its own.
TEST_F(Fleet, EachBotSaysHelloWithItsSlotRelayPortAndAName) {
  TFakePeer& first = Joining(3);
  TFakePeer& second = Joining(4);
  FNet.QuitAtMs = 250;
  EXPECT_EQ(Run(Options(2, 1)), TBotExit::Done);
  EXPECT_EQ(FErr.str(), "");
  ASSERT_EQ(FNet.ChannelConnects, 2);
  std::set<std::string> names;
  for (const auto& [relay, channel, slot] :
       {std::tuple{&first, &FNet.Channel(0), 3}, std::tuple{&second, &FNet.Channel(1), 4}}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    ASSERT_FALSE(channel->Sent.empty());
    const std::string& bytes = channel->Sent.front().Bytes;
    ASSERT_EQ(bytes.back(), '\n');
    const auto line = ParseMatchClientLine(std::string_view(bytes).substr(0, bytes.size() - 1));
    ASSERT_TRUE(line && std::holds_alternative<THelloLine>(*line)) << bytes;
    const auto& hello = std::get<THelloLine>(*line);
    EXPECT_EQ(hello.Version, MatchVersion);
    EXPECT_EQ(hello.Slot, slot);
    EXPECT_EQ(hello.RelayPort, relay->LocalPort);
    names.insert(hello.Name);
    EXPECT_LE(channel->Sent.front().AtMs, LineTimes(*relay).front()) << "the hello comes before its play";
    EXPECT_TRUE(channel->Closed);
  }
  EXPECT_EQ(names.size(), 2u);
  // A full run's names: each its own, each one the server takes.
  std::set<std::string_view> all;
  for (int number = 1; number <= MaxSlot; ++number) {
    EXPECT_FALSE(NameRefusal(BotName(number))) << BotName(number);
    all.insert(BotName(number));
  }
  EXPECT_EQ(all.size(), std::size_t{MaxSlot});
}

// Two Terrorists, each with a channel that hears the same lines after the
// bots have walked out of their base: what each sends back, whether its
// next state line is at home again, and what the terminal is told.
TEST_F(Fleet, ActsOnPingsAndRoundsAndIgnoresTheRest) {
  TTempDir dir;
  std::filesystem::copy(content::MapsDir(), dir / "maps");
  // A map whose terrain has a letter where a digit belongs.
  std::string broken = ReadFile(content::MapsDir() / "default.map");
  broken[broken.find('\n') + 1] = 'x';
  WriteFile(dir / "maps" / "broken.map", broken);
  const std::string staying = "; the bots stay on their map\n";

  const struct {
    const char* Name;
    std::vector<std::string> Lines;    // at 2030 ms, 2060 ms ...
    std::vector<std::string> Replies;  // by each bot
    bool Home;                         // its next state line is inside its base again
    std::string Out;                   // between the joins and the leaving
    std::string Err;
  } cases[] = {
      {"pings are answered", {"ping 77", "ping 4294967295"}, {"pong 77\n", "pong 4294967295\n"}, false, "", ""},
      {"a new round brings it home", {"round over 3 1 10 0 5 default.map", "round running 0 0 10 0 0 default.map"},
       {}, true, "", ""},
      {"a round going on does not", {"round running 3 1 10 0 50 default.map", "round running 3 2 10 0 49 default.map"},
       {}, false, "", ""},
      {"a round on another map is played there", {"round running 0 0 0 0 0 canyon.map"}, {}, true,
       "bot 1: map canyon.map\nbot 2: map canyon.map\n", ""},
      {"a missing map is named once, and the round starts on the old one",
       {"round over 0 0 0 0 5 nowhere.map", "round running 0 0 0 0 0 nowhere.map"}, {}, true, "",
       "BotDorvex: cannot play the round's map \"nowhere.map\": not in " + (dir / "maps").string() + staying},
      {"a broken map is named once",
       {"round running 0 0 0 0 0 broken.map", "round running 0 0 0 0 0 broken.map"}, {}, false, "",
       "BotDorvex: cannot play the round's map \"broken.map\": 'x' is not a valid integer value" + staying},
      {"a round whose map is a path is no round at all",
       {"round over 0 0 0 0 5 default.map", "round running 0 0 0 0 0 ../maps/canyon.map"}, {}, false, "", ""},
      {"what is for people is ignored",
       {"welcome 1 1 Аня", "player 2 1 3 0 15 Вася", "chat all 2 привет", "kill 2 1", "name 1 Аня (2)",
        "left 2"},
       {}, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FNet = TFakeNet();
    FOut.str("");
    FErr.str("");
    FBaseDir = dir.Path();
    std::vector<std::pair<TFakePeer*, TFakePeer*>> bots;
    for (int slot = 1; slot <= 2; ++slot) {
      bots.emplace_back(&Joining(slot), &FNet.AcceptChannel());
      // Every line counts only after the welcome, which the server sends first.
      bots.back().second->Inbox = "welcome 1 " + std::to_string(slot) + " " + std::string(BotName(slot)) + "\n";
    }
    int64_t last = 2000;  // when the last line comes
    for (const std::string& line : c.Lines) {
      EXPECT_EQ(ParseMatchServerLine(line).has_value(), line.find("../") == std::string::npos) << line;
      last += 30;
      FNet.At(last, [&bots, line] {
        for (auto& bot : bots) bot.second->Inbox += line + "\n";
      });
    }
    FNet.QuitAtMs = 2350;
    EXPECT_EQ(Run(Options(2, 0)), TBotExit::Done);

    EXPECT_EQ(FOut.str(), "bot 1: slot 1, Terrorists, map default.map, skill 2\n"
                          "bot 2: slot 2, Terrorists, map default.map, skill 2\n" +
                              c.Out + "BotDorvex: 2 bots left the game\n");
    EXPECT_EQ(FErr.str(), c.Err);
    for (const auto& [relay, channel] : bots) {
      EXPECT_EQ(AfterHello(*channel), c.Replies);
      const auto lines = StateLines(*relay);
      const auto next = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first > last; });
      ASSERT_TRUE(next != lines.begin() && next != lines.end());
      // A tick's step from where the round put it.
      const auto home = [](const TStateLine& l) { return InsideBase(TeamTerrorists, l.X, l.Y); };
      ASSERT_FALSE(home(std::prev(next)->second)) << "still at home: nothing to see";
      EXPECT_EQ(home(next->second), c.Home) << BuildStateLine(next->second);
      EXPECT_EQ(next->second.Health, FullHealth);
      EXPECT_EQ(LineTimes(*relay), Beats(100, 2300)) << "it plays on the beat whatever it hears";
    }
  }
}

// Twenty bullets of slot 2 reach the bot between two beats: it dies in the
// next tick and says so on the channel at once, naming slot 2, and once only
// while it lies dead.
TEST_F(Fleet, ReportsEachDeathWithItsKiller) {
  TFakePeer& relay = Joining(1);
  TFakePeer& channel = FNet.AcceptChannel();
  FNet.At(250, [&relay] {
    const auto me = StateLines(relay).back().second;
    // Facing right from 40 pixels to its left, every shot starts inside it.
    for (int i = 0; i < FullHealth / HitDamage; ++i)
      relay.Inbox += BuildStateLine(TStateLine{2, me.X - 40, me.Y, DirRight, 0, 1, 1, 100});
  });
  FNet.QuitAtMs = 1050;
  EXPECT_EQ(Run(Options(1, 0)), TBotExit::Done);

  EXPECT_EQ(AfterHello(channel), std::vector<std::string>{"died 2\n"});
  ASSERT_EQ(channel.Sent.size(), 2u);
  EXPECT_EQ(channel.Sent[1].AtMs, 300);
  const auto lines = StateLines(relay);
  for (const auto& [time, line] : lines) {
    if (time < 300) {
      EXPECT_EQ(line.Health, FullHealth) << time;
    }
  }
  const auto death = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.second.Health == 0; });
  ASSERT_NE(death, lines.end());
  EXPECT_EQ(death->first, 300);
  EXPECT_EQ(lines.back().second.Health, FullHealth) << "back from the dead by the end";
}

// However the channel fails, the bots play on as before, and the terminal
// hears of it once for the whole run; nobody asks again.
TEST_F(Fleet, PlaysOnWithoutAWorkingChannel) {
  const std::string goesOn = "; play goes on without it (no names, kills or rounds)\n";
  const struct {
    const char* Name;
    std::function<void(TFakeNet&)> Channels;
    int Connects;
    std::string Err;
  } cases[] = {
      {"a server without the channel", [](TFakeNet& net) { net.NoChannels = true; }, 1,
       "BotDorvex: no match channel at 127.0.0.1:7772: Connection refused" + goesOn},
      {"the hello refused",
       [](TFakeNet& net) {
         for (int i = 0; i < 2; ++i) {
           TFakePeer& channel = net.AcceptChannel();
           channel.Inbox = "close refused not your slot\n";
           channel.Closes = true;
         }
       },
       2, "BotDorvex: the server closed the match channel: not your slot" + goesOn},
      {"closed without a word",
       [](TFakeNet& net) {
         for (int i = 0; i < 2; ++i) net.AcceptChannel().Closes = true;
       },
       2, "BotDorvex: the server closed the match channel" + goesOn},
      {"a line without an end",
       [](TFakeNet& net) {
         for (int i = 0; i < 2; ++i) net.AcceptChannel().Flood = "ping 1";
       },
       2, "BotDorvex: the server sent a match line over 512 bytes" + goesOn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FNet = TFakeNet();
    FOut.str("");
    FErr.str("");
    TFakePeer& first = Joining(1);
    TFakePeer& second = Joining(2);
    c.Channels(FNet);
    FNet.QuitAtMs = 1050;
    EXPECT_EQ(Run(Options(2, 0)), TBotExit::Done);
    EXPECT_EQ(FErr.str(), c.Err);
    EXPECT_EQ(FNet.ChannelConnects, c.Connects);
    EXPECT_EQ(LineTimes(first), Beats(100, 1000));
    EXPECT_EQ(LineTimes(second), Beats(100, 1000));
    EXPECT_EQ(FOut.str().substr(FOut.str().rfind("BotDorvex:")), "BotDorvex: 2 bots left the game\n");
    for (int i = 0; i < c.Connects && !FNet.NoChannels; ++i) {
      EXPECT_TRUE(FNet.Channel(i).Closed);
      EXPECT_LE(FNet.Channel(i).Read, TFleet::ReadChunkBytes) << "read on after it gave up";
    }
  }
}

// A channel that sends lines without end is read a bounded share a beat, and
// neither the beat nor the quit waits for it.
TEST_F(Fleet, AChannelFloodIsReadABeatsShareAtATime) {
  TFakePeer& relay = Joining(1);
  TFakePeer& channel = FNet.AcceptChannel();
  channel.Flood = "chat all 2 hello\n";
  FNet.QuitAtMs = 1050;
  EXPECT_EQ(Run(Options(1, 0)), TBotExit::Done);

  EXPECT_EQ(FErr.str(), "");
  EXPECT_EQ(LineTimes(relay), Beats(100, 1000));
  EXPECT_LE(channel.MaxReadPerPass, TFleet::ReadChunkBytes);
  // Its share before the first beat, and one for each of ten beats.
  EXPECT_LE(channel.Read, 11 * TFleet::ChannelReadPerTickBytes);
  EXPECT_GE(channel.Read, 10 * TFleet::ChannelReadPerTickBytes) << "the channel was not read";
  ASSERT_TRUE(FNet.QuitWait);
  EXPECT_LE(FNet.Waits - *FNet.QuitWait, 2);
  EXPECT_TRUE(channel.Closed);
}

}  // namespace
