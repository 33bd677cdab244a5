// The lobby's search for servers as plain data: where the queries go, and
// which answers make which rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/DiscoveryRound.h"
#include "client/net/DiscoveryTargets.h"
#include "platform/Cp1251.h"
#include "platform/DottedAddress.h"
#include "protocol/Discovery.h"

namespace {

// The optional from ParseDottedIPv4 is dereferenced unchecked, so every literal passed here must
// be a valid dotted address.
uint32_t A(const char* dotted) { return *ParseDottedIPv4(dotted); }

std::vector<uint32_t> Addresses(std::initializer_list<const char*> dotted) {
  std::vector<uint32_t> list;
  for (const char* d : dotted) list.push_back(A(d));
  return list;
}

// Builds a real answer datagram, so these tests exercise parsing as well as row building. The map
// and player count default to what the row checks expect.
std::string Answer(uint32_t nonce, const char* published, uint16_t port, const std::string& map = "default.map",
                   uint8_t players = 1) {
  return BuildDiscoveryAnswer(TDiscoveryAnswer{nonce, A(published), port, players, map});
}

// The round's nonce. Answers built with Nonce + 1 stand for another round.
constexpr uint32_t Nonce = 0x5EA2C401;

}  // namespace

// When the variable is unset, the targets are the global broadcast, then the LAN broadcasts with
// their repeat removed, then loopback. When set, even to empty, the list replaces all of these,
// including the LAN list that is still passed in. Blanks are trimmed, repeats dropped, and names
// or entries with a port discarded.
TEST(DiscoveryTargets, EnvironmentReplacesEveryOtherTarget) {
  const std::vector<uint32_t> lan = Addresses({"192.168.1.255", "10.0.0.255", "192.168.1.255"});
  const struct {
    const char* name;
    const char* variable;
    std::vector<uint32_t> targets;
  } cases[] = {
      {"unset", nullptr, Addresses({"255.255.255.255", "192.168.1.255", "10.0.0.255", "127.0.0.1"})},
      {"loopback only", "127.0.0.1", Addresses({"127.0.0.1"})},
      {"set but empty", "", {}},
      {"nothing usable", "localhost,10.0.0.256", {}},
      {"spaces, repeats, junk", " 127.0.0.1 , 127.0.0.2,,localhost,127.0.0.1:7771,127.0.0.1",
       Addresses({"127.0.0.1", "127.0.0.2"})},
  };
  for (const auto& c : cases) EXPECT_EQ(DiscoveryTargets(c.variable, lan), c.targets) << c.name;
}

// The variable holds 100 distinct entries. The result keeps the first MaxDiscoveryTargets in
// order: the last one kept is 127.0.0.32.
TEST(DiscoveryTargets, ALongListIsCut) {
  std::string variable;
  for (int i = 1; i <= 100; ++i) variable += "127.0.0." + std::to_string(i) + ",";
  const auto targets = DiscoveryTargets(variable.c_str(), {});
  ASSERT_EQ(targets.size(), MaxDiscoveryTargets);
  EXPECT_EQ(targets.back(), A("127.0.0.32"));
}

TEST(DiscoveryRound, TheQueryCarriesTheRoundsNonce) {
  EXPECT_EQ(ParseDiscoveryQuery(TDiscoveryRound(Nonce).Query()), TDiscoveryQuery{Nonce});
}

TEST(DiscoveryRound, OnlyAnswersToThisRoundCount) {
  TDiscoveryRound round(Nonce);
  const std::string good = Answer(Nonce, "192.168.1.20", 7771);
  // Each entry differs from a good answer in one way: nonce, port 0, being a query, one byte
  // short, one byte extra, or empty.
  const std::string ignored[] = {
      Answer(Nonce + 1, "192.168.1.20", 7771),       // another round's
      Answer(Nonce, "192.168.1.20", 0),              // no port to connect to
      BuildDiscoveryQuery(TDiscoveryQuery{Nonce}),   // another lobby's query
      good.substr(0, good.size() - 1),
      good + '\0',
      "",
  };
  // Every datagram comes from the same sender as the good one, so refusal depends on the bytes
  // alone.
  for (const std::string& datagram : ignored) EXPECT_FALSE(round.Accept(datagram, A("192.168.1.20")));
  EXPECT_TRUE(round.Servers().empty());

  EXPECT_TRUE(round.Accept(good, A("192.168.1.20")));
  EXPECT_EQ(round.Servers(),
            (std::vector<TFoundServer>{{A("192.168.1.20"), A("192.168.1.20"), 7771, 1, "default.map"}}));
}

// A server on this host hears the query by broadcast and by loopback, a
// server with two interfaces hears two broadcasts: one row each, at an
// address other machines can use too, whichever answer came first.
TEST(DiscoveryRound, EachServerIsListedOnce) {
  TDiscoveryRound round(Nonce);
  EXPECT_TRUE(round.Accept(Answer(Nonce, "192.168.1.20", 7771), A("127.0.0.1")));
  EXPECT_FALSE(round.Accept(Answer(Nonce, "192.168.1.20", 7771), A("192.168.1.20")));
  EXPECT_FALSE(round.Accept(Answer(Nonce, "192.168.1.20", 7771), A("10.0.0.20")));
  EXPECT_FALSE(round.Accept(Answer(Nonce, "192.168.1.20", 7771), A("127.0.0.1")));
  EXPECT_TRUE(round.Accept(Answer(Nonce, "192.168.1.20", 7772), A("192.168.1.20")));  // a second server there
  // Hosts without a LAN address all publish loopback (or nothing): told apart by where they answer from.
  EXPECT_TRUE(round.Accept(Answer(Nonce, "127.0.0.1", 7771), A("192.168.1.30")));
  EXPECT_TRUE(round.Accept(Answer(Nonce, "127.0.0.1", 7771), A("192.168.1.31")));
  EXPECT_TRUE(round.Accept(Answer(Nonce, "0.0.0.0", 7771), A("192.168.1.32")));
  EXPECT_FALSE(round.Accept(Answer(Nonce, "0.0.0.0", 7771), A("192.168.1.32")));

  std::vector<uint32_t> connectTo;
  // Address is the one to connect to: the published address where it is usable, the sender
  // otherwise.
  for (const TFoundServer& s : round.Servers()) connectTo.push_back(s.Address);
  EXPECT_EQ(connectTo, Addresses({"192.168.1.20", "192.168.1.20", "192.168.1.30", "192.168.1.31", "192.168.1.32"}));
}

TEST(DiscoveryRound, AFloodOfServersIsCut) {
  TDiscoveryRound round(Nonce);
  // Each answer has its own address and a nonzero port, so only the cap can refuse it. Accept's
  // result is ignored.
  for (uint32_t i = 0; i < 3 * TDiscoveryRound::MaxServers; ++i)
    round.Accept(BuildDiscoveryAnswer(TDiscoveryAnswer{Nonce, 0x0A000000 + i, 7771, 0, ""}), 0x0A000000 + i);
  EXPECT_EQ(round.Servers().size(), TDiscoveryRound::MaxServers);
}

TEST(DiscoveryRound, ARowShowsAddressPortMapAndPlayers) {
  // The map is given in CP1251 with a newline. The row turns that newline into "?" and returns the
  // map text in UTF-8.
  const TFoundServer server{A("192.168.1.20"), A("192.168.1.20"), 7772, 3, Utf8ToCp1251("карта\n1.map")};
  EXPECT_EQ(FoundServerRow(server), "192.168.1.20, порт 7772, карта?1.map, игроков: 3");
}
