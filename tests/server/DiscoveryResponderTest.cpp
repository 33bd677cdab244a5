#include "server/DiscoveryResponder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t Lobby = 0xC0A80105;  // 192.168.1.5
constexpr uint16_t LobbyPort = 40000;

const TDiscoveryFacts Facts{0xC0A80114, 7771, "arena.map", 3, 7772};

std::string Query(uint32_t nonce = 1) { return BuildDiscoveryQuery({nonce}); }

TEST(DiscoveryResponder, AnswersAQueryWithTheFactsInTheQuerysSize) {
  TDiscoveryResponder responder;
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
  TDiscoveryResponder responder;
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
  TDiscoveryResponder responder;
  int i = 0;
  for (const TStep& s : steps) {
    // Another port of the same address shares its bucket.
    const auto answer = responder.Answer(Query(), s.From, uint16_t(LobbyPort + i), s.AtMs, Facts);
    EXPECT_EQ(answer.has_value(), s.Answered) << "step " << i << " at " << s.AtMs;
    ++i;
  }
}

TEST(DiscoveryResponder, TheTableIsBoundedAndKeepsLimitingTheAddressesInIt) {
  TDiscoveryResponder responder({4, 4, 3});
  for (uint32_t a = 1; a <= 3; ++a) ASSERT_TRUE(responder.Answer(Query(), a, LobbyPort, 0, Facts));
  // All three still being limited: a fourth address finds no room...
  EXPECT_FALSE(responder.Answer(Query(), 4, LobbyPort, 100, Facts));
  EXPECT_EQ(responder.SourcesRemembered(), 3u);
  // ...and cannot push out one that has spent its burst.
  for (int i = 0; i < 3; ++i) responder.Answer(Query(), 1, LobbyPort, 100, Facts);
  EXPECT_FALSE(responder.Answer(Query(), 1, LobbyPort, 100, Facts));
  for (uint32_t a = 1000; a < 1100; ++a) EXPECT_FALSE(responder.Answer(Query(), a, LobbyPort, 200, Facts));
  EXPECT_FALSE(responder.Answer(Query(), 1, LobbyPort, 200, Facts));

  // Once a bucket is full again its place can go to a newcomer.
  EXPECT_TRUE(responder.Answer(Query(), 5, LobbyPort, 1000, Facts));
  EXPECT_EQ(responder.SourcesRemembered(), 3u);
}

}  // namespace
