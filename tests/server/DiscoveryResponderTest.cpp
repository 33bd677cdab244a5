#include "server/DiscoveryResponder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t Lobby = 0xC0A80105;  // 192.168.1.5
constexpr uint16_t LobbyPort = 40000;

const TDiscoveryFacts Facts{0xC0A80114, 7771, "arena.map", 3, 7772};

constexpr uint32_t Net = 0xC0A80100;    // 192.168.1.0/24, where the lobby is
constexpr uint32_t Other = 0x0A000100;  // 10.0.1.0/24, another network of the host

std::string Query(uint32_t nonce = 1) { return BuildDiscoveryQuery({nonce}); }

// A responder on a host with the lobby's network and another one.
TDiscoveryResponder LanResponder(TDiscoveryLimits limits = {}) {
  TDiscoveryResponder responder(limits);
  responder.SetNetworks({{Net + 20, 0xFFFFFF00}, {Other + 1, 0xFFFFFF00}}, 0);
  return responder;
}

TEST(DiscoveryResponder, AnswersAQueryWithTheFactsInTheQuerysSize) {
  TDiscoveryResponder responder = LanResponder();
  const auto answer = responder.Answer(Query(0xBEEF), Lobby, LobbyPort, 0, Facts);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->size(), Query().size());
  EXPECT_EQ(ParseDiscoveryAnswer(*answer), (TDiscoveryAnswer{0xBEEF, 0xC0A80114, 7771, 3, "arena.map"}));
  // A query in version 2 is answered in version 2, with the match channel's port.
  const auto second = responder.Answer(BuildDiscoveryQuery({0xBEEF, DiscoveryVersionMatchPort}), Lobby,
                                       LobbyPort, 0, Facts);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->size(), Query().size());
  EXPECT_EQ(ParseDiscoveryAnswer(*second),
            (TDiscoveryAnswer{0xBEEF, 0xC0A80114, 7771, 3, "arena.map", DiscoveryVersionMatchPort, 7772}));

  // More players than a byte holds say 255; a long name is cut, never the datagram longer.
  const auto crowded =
      responder.Answer(Query(), Lobby + 1, LobbyPort, 0, {1, 2, std::string(200, 'x'), 300});
  ASSERT_TRUE(crowded);
  EXPECT_EQ(crowded->size(), DiscoveryDatagramSize);
  EXPECT_EQ(ParseDiscoveryAnswer(*crowded)->Players, 255);
  EXPECT_EQ(ParseDiscoveryAnswer(*crowded)->MapName.size(), DiscoveryMapNameMax);
}

TEST(DiscoveryResponder, IgnoresWhatIsNoQueryAndSystemPorts) {
  TDiscoveryResponder responder = LanResponder();
  std::string padded = Query();
  padded[50] = 1;
  for (const std::string& datagram : {std::string(), std::string("DRVX"), Query() + "x", padded,
                                      BuildDiscoveryAnswer({1, 2, 3, 4, "x.map"}), std::string(96, '\0')})
    EXPECT_FALSE(responder.Answer(datagram, Lobby, LobbyPort, 0, Facts)) << datagram.size();
  for (uint16_t port : {0, 7, 53, 1023}) EXPECT_FALSE(responder.Answer(Query(), Lobby, port, 0, Facts)) << port;
  // None of that took a place in the table or a token from the sender.
  EXPECT_EQ(responder.SourcesRemembered(), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(responder.Answer(Query(), Lobby, 1024, 0, Facts));
}

TEST(DiscoveryResponder, AnswersEachAddressAFewTimesASecond) {
  // Four at once, then one every 250 ms; each address on its own.
  struct TStep {
    int64_t AtMs;
    uint32_t From;
    bool Answered;
  };
  const TStep steps[] = {
      {0, Lobby, true},     {0, Lobby, true},       {0, Lobby, true},     {0, Lobby, true},
      {0, Lobby, false},    {0, Lobby + 1, true},   {100, Lobby, false},  {249, Lobby, false},
      {250, Lobby, true},   {250, Lobby, false},    {1000, Lobby, true},  {1000, Lobby, true},
      {1000, Lobby, true},  {1000, Lobby, false},   {900, Lobby, false},  // the clock stepped back
      {60000, Lobby, true}, {60000, Lobby, true},   {60000, Lobby, true}, {60000, Lobby, true},
      {60000, Lobby, false},
  };
  TDiscoveryResponder responder = LanResponder();
  int i = 0;
  for (const TStep& s : steps) {
    // Another port of the same address shares its bucket.
    const auto answer = responder.Answer(Query(), s.From, uint16_t(LobbyPort + i), s.AtMs, Facts);
    EXPECT_EQ(answer.has_value(), s.Answered) << "step " << i << " at " << s.AtMs;
    ++i;
  }
}

// Remembers and forgets in the order addresses were last heard from, and
// keeps limiting those it remembers.
TEST(DiscoveryResponder, AFullTableForgetsTheAddressHeardLeastRecently) {
  TDiscoveryResponder responder = LanResponder({1, 1, 3});
  const uint32_t A = Lobby, B = Lobby + 1, C = Lobby + 2, D = Lobby + 3;
  struct TStep {
    int64_t AtMs;
    uint32_t From;
    bool Answered;
  };
  // One answer a second each: within the second, an address that is still
  // remembered gets nothing and one that was forgotten gets a fresh answer.
  const TStep steps[] = {
      {0, A, true},    {0, B, true},    {0, C, true},
      {10, A, false},  // heard: A is now the most recent, B the least
      {20, D, true},   // B gives way
      {30, A, false},  {30, C, false}, {30, D, false},  // still limited: remembered
      {40, B, true},   // back as a newcomer, in A's place
      {50, A, true},   // in C's place
      {60, D, false},  {60, B, false}, {60, A, false},
      {70, C, true},   // in D's place
  };
  int i = 0;
  for (const TStep& s : steps) {
    EXPECT_EQ(responder.Answer(Query(), s.From, LobbyPort, s.AtMs, Facts).has_value(), s.Answered)
        << "step " << i << " at " << s.AtMs;
    EXPECT_LE(responder.SourcesRemembered(), 3u);
    ++i;
  }
}

// Whatever the number of sources, the answers of a second stay within the
// shared bucket: a burst, then the rate.
TEST(DiscoveryResponder, AllSourcesTogetherGetAtMostTheSharedRate) {
  TDiscoveryLimits limits;
  limits.TotalPerSecond = 20;
  limits.TotalBurst = 10;
  TDiscoveryResponder responder = LanResponder(limits);
  int answered = 0;
  for (uint32_t a = 0; a < 100; ++a) answered += responder.Answer(Query(), Net + a, LobbyPort, 0, Facts).has_value();
  EXPECT_EQ(answered, 10);
  // Ten seconds of 2,000 queries a second from a few hundred addresses, each
  // within its own share: 200 answers more at most.
  answered = 0;
  for (int64_t t = 1; t <= 10000; ++t)
    for (uint32_t k = 0; k < 2; ++k)
      answered += responder.Answer(Query(), Net + uint32_t((t * 2 + k) % 500), LobbyPort, t, Facts).has_value();
  EXPECT_LE(answered, 200);
  EXPECT_GE(answered, 190);  // and the rate is used, not starved by itself
}

// Busy addresses that keep the shared bucket low cannot crowd out a lobby
// that asks now and then: it is answered the first time it asks, and again
// once the busy ones have had their turn.
TEST(DiscoveryResponder, ManyBusyAddressesLeaveRoomForAQuietLobby) {
  TDiscoveryResponder responder = LanResponder();
  constexpr uint32_t Busy = 250;  // a whole /24 flooding, each at 5 queries a second
  int lobbyAnswers = 0, lobbyQuestions = 0, busyAnswers = 0;
  for (int64_t t = 0; t < 20000; ++t) {
    busyAnswers += responder.Answer(Query(), Net + 1 + uint32_t(t % Busy), LobbyPort, t, Facts).has_value();
    // A lobby from another network of the host asks twice a second from
    // the third second on; every fifth second a new one turns up.
    if (t >= 3000 && t % 500 == 0) {
      ++lobbyQuestions;
      const uint32_t lobby = Other + uint32_t(t / 5000);
      const bool answered = responder.Answer(Query(), lobby, LobbyPort, t, Facts).has_value();
      lobbyAnswers += answered;
      if (t == 3000 || t % 5000 == 0) {
        EXPECT_TRUE(answered) << "a new lobby at " << t;
      }
    }
  }
  EXPECT_LE(busyAnswers + lobbyAnswers, 64 + 64 * 20) << lobbyAnswers << " of " << lobbyQuestions;
}

// Only the host's own networks and loopback are answered; a network that
// came up is read again soon, and the list is not read for every stranger.
TEST(DiscoveryResponder, AnswersOnlyTheHostsNetworksAndLoopback) {
  TDiscoveryResponder responder;
  EXPECT_TRUE(responder.WantsNetworks(Lobby, 0));  // nothing read yet
  // Before any list, loopback only.
  EXPECT_TRUE(responder.Answer(Query(), 0x7F000001, LobbyPort, 0, Facts));
  EXPECT_FALSE(responder.Answer(Query(), Lobby, LobbyPort, 0, Facts));

  responder.SetNetworks({{0xC0A80114, 0xFFFFFF00},   // 192.168.1.20/24
                         {0x0A010203, 0xFF000000},   // 10.1.2.3/8
                         {0xAC100001, 0xFFFFFFFF},   // 172.16.0.1/32, point to point
                         {0x01020304, 0x00000000}},  // a netmask of 0 would be everything
                        0);
  const struct {
    uint32_t From;
    bool Local;
  } cases[] = {
      {0xC0A80105, true},  {0xC0A801FF, true},  {0xC0A80201, false},  // 192.168.1.5, .1.255, .2.1
      {0x0AFFFFFE, true},  {0x0B000001, false},                       // 10.255.255.254, 11.0.0.1
      {0xAC100001, true},  {0xAC100002, false},                       // the /32 and its neighbour
      {0x7F000001, true},  {0x7FFE0109, true},                        // 127.0.0.1, 127.254.1.9
      {0x08080808, false}, {0x01020304, false}, {0x00000000, false},  // 8.8.8.8, the netmask-0 one, 0.0.0.0
  };
  uint32_t nonce = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(responder.IsLocal(c.From), c.Local) << std::hex << c.From;
    EXPECT_EQ(responder.Answer(Query(++nonce), c.From, LobbyPort, 0, Facts).has_value(), c.Local) << std::hex << c.From;
  }
  // Strangers take no room in the table.
  EXPECT_EQ(responder.SourcesRemembered(), 6u);

  EXPECT_FALSE(responder.WantsNetworks(0xC0A80105, 999));
  EXPECT_FALSE(responder.WantsNetworks(0x08080808, 999));  // read less than a second ago
  EXPECT_TRUE(responder.WantsNetworks(0x08080808, 1000));
  EXPECT_FALSE(responder.WantsNetworks(0xC0A80105, 9999));
  EXPECT_TRUE(responder.WantsNetworks(0xC0A80105, 10000));  // stale
  EXPECT_TRUE(responder.WantsNetworks(0xC0A80105, -1));     // the clock stepped back
  // A network that came up is answered once read.
  responder.SetNetworks({{0x08080801, 0xFFFFFF00}}, 1000);
  EXPECT_TRUE(responder.Answer(Query(), 0x08080808, LobbyPort, 1000, Facts));
  EXPECT_FALSE(responder.Answer(Query(), 0xC0A80105 + 1, LobbyPort, 1000, Facts));
}

}  // namespace
