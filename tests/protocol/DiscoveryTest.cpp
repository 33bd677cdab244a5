#include "protocol/Discovery.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(Discovery, QueryWireBytesAndRoundTrip) {
  const std::string query = BuildDiscoveryQuery({0x01020304});
  ASSERT_EQ(query.size(), DiscoveryDatagramSize);
  EXPECT_EQ(query.substr(0, 10), Bytes({'D', 'R', 'V', 'X', 1, 'Q', 1, 2, 3, 4}));
  EXPECT_EQ(query.substr(10), std::string(DiscoveryDatagramSize - 10, '\0'));
  EXPECT_EQ(ParseDiscoveryQuery(query), TDiscoveryQuery{0x01020304});
  EXPECT_FALSE(ParseDiscoveryAnswer(query));
}

TEST(Discovery, AnswerWireBytesAndRoundTrip) {
  const TDiscoveryAnswer answer{0xA1B2C3D4, 0xC0A80114, 7771, 9, "\xE0rena.map"};
  const std::string d = BuildDiscoveryAnswer(answer);
  ASSERT_EQ(d.size(), DiscoveryDatagramSize);
  EXPECT_EQ(d.substr(0, 28), Bytes({'D', 'R', 'V', 'X', 1, 'A', 0xA1, 0xB2, 0xC3, 0xD4,  // nonce
                                    192, 168, 1, 20, 0x1E, 0x5B, 9, 9,                   // address, port, players, length
                                    0xE0, 'r', 'e', 'n', 'a', '.', 'm', 'a', 'p', 0}));
  EXPECT_EQ(ParseDiscoveryAnswer(d), answer);
  EXPECT_FALSE(ParseDiscoveryQuery(d));

  // Names up to the limit travel whole; longer ones are cut to it.
  for (std::size_t length : {std::size_t(0), DiscoveryMapNameMax, DiscoveryMapNameMax + 1, std::size_t(300)}) {
    TDiscoveryAnswer named = answer;
    named.MapName = std::string(length, 'm');
    const auto back = ParseDiscoveryAnswer(BuildDiscoveryAnswer(named));
    ASSERT_TRUE(back) << length;
    EXPECT_EQ(back->MapName, std::string(std::min(length, DiscoveryMapNameMax), 'm'));
    EXPECT_EQ(BuildDiscoveryAnswer(named).size(), DiscoveryDatagramSize);
  }
}

// Version 2 is version 1 with the match channel's port after the name's room.
TEST(Discovery, VersionTwoCarriesTheMatchPort) {
  const std::string query = BuildDiscoveryQuery({0x01020304, DiscoveryVersionMatchPort});
  EXPECT_EQ(query.substr(0, 10), Bytes({'D', 'R', 'V', 'X', 2, 'Q', 1, 2, 3, 4}));
  EXPECT_EQ(query.substr(10), std::string(DiscoveryDatagramSize - 10, '\0'));
  EXPECT_EQ(ParseDiscoveryQuery(query), (TDiscoveryQuery{0x01020304, DiscoveryVersionMatchPort}));

  const TDiscoveryAnswer answer{7, 0xC0A80114, 7771, 2, "arena.map", DiscoveryVersionMatchPort, 7772};
  const std::string d = BuildDiscoveryAnswer(answer);
  ASSERT_EQ(d.size(), DiscoveryDatagramSize);
  EXPECT_EQ(d[4], 2);
  EXPECT_EQ(d.substr(80, 6), Bytes({0, 0, 0x1E, 0x5C, 0, 0}));
  EXPECT_EQ(ParseDiscoveryAnswer(d), answer);
  // Version 1 has no room for it: its answer is today's, byte for byte.
  TDiscoveryAnswer first = answer;
  first.Version = DiscoveryVersion;
  EXPECT_EQ(BuildDiscoveryAnswer(first), BuildDiscoveryAnswer({7, 0xC0A80114, 7771, 2, "arena.map"}));
  EXPECT_EQ(ParseDiscoveryAnswer(BuildDiscoveryAnswer(first))->MatchPort, 0);

  // Only those two bytes may be set past the name: elsewhere it is padding,
  // and in version 1 they are padding too.
  auto changed = [](std::string s, std::size_t at, int value) {
    s[at] = static_cast<char>(value);
    return s;
  };
  EXPECT_FALSE(ParseDiscoveryAnswer(changed(d, 81, 1)));
  EXPECT_FALSE(ParseDiscoveryAnswer(changed(d, 84, 1)));
  EXPECT_FALSE(ParseDiscoveryAnswer(changed(d, 4, 1)));
  TDiscoveryAnswer unlistened = answer;  // no channel listening
  unlistened.MatchPort = 0;
  EXPECT_EQ(ParseDiscoveryAnswer(BuildDiscoveryAnswer(unlistened)), unlistened);
  // The map name at its longest runs right up to the port.
  TDiscoveryAnswer longest = answer;
  longest.MapName = std::string(DiscoveryMapNameMax, 'm');
  EXPECT_EQ(ParseDiscoveryAnswer(BuildDiscoveryAnswer(longest)), longest);
}

TEST(Discovery, AnythingElseIsIgnored) {
  const std::string query = BuildDiscoveryQuery({7});
  const std::string answer = BuildDiscoveryAnswer({7, 0x7F000001, 7771, 1, "default.map"});
  auto changed = [](std::string d, std::size_t at, int value) {
    d[at] = static_cast<char>(value);
    return d;
  };
  struct TCase {
    const char* What;
    std::string Datagram;
  };
  const TCase queries[] = {
      {"empty", ""},
      {"one byte short", query.substr(0, DiscoveryDatagramSize - 1)},
      {"one byte long", query + '\0'},
      {"magic", changed(query, 0, 'd')},
      {"version 3", changed(query, 4, 3)},
      {"version 0", changed(query, 4, 0)},
      {"kind", changed(query, 5, 'q')},
      {"padding not zero", changed(query, 95, 1)},
      {"padding right after the nonce", changed(query, 10, ' ')},
  };
  for (const TCase& c : queries) EXPECT_FALSE(ParseDiscoveryQuery(c.Datagram)) << c.What;

  const TCase answers[] = {
      {"name length past the limit", changed(answer, 17, int(DiscoveryMapNameMax) + 1)},
      {"bytes after the name", changed(answer, 18 + 11, 'x')},
      {"padding at the end", changed(answer, 95, 1)},
      {"port 0", changed(changed(answer, 14, 0), 15, 0)},
      {"one byte long", answer + '\0'},
  };
  for (const TCase& c : answers) EXPECT_FALSE(ParseDiscoveryAnswer(c.Datagram)) << c.What;
  // A shorter length with the name's bytes left behind is padding that is not zero.
  EXPECT_FALSE(ParseDiscoveryAnswer(changed(answer, 17, 3)));
  EXPECT_TRUE(ParseDiscoveryAnswer(changed(answer, 16, 255)));
}

}  // namespace
