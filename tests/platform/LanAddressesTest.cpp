/*
 * Tests the helpers that pick, from a list of network interface records, the IPv4 addresses other
 * machines can reach and the broadcast addresses that go with them. Lo and Lan build the records,
 * and one case table drives LanAddresses, PublishedAddress and BroadcastAddresses, comparing
 * dotted text from FormatIPv4. Separate tests pin down IPv4Number's byte order and check that the
 * system's own list holds a loopback entry.
 */
#include "platform/LanAddresses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SystemInterfaces.h"

namespace {

// The record fields go in the order name, up, loopback flag, address, broadcast; loopback has no
// broadcast address.
TNetInterface Lo() { return {"lo", true, true, {127, 0, 0, 1}, std::nullopt}; }
// Interfaces built here are never flagged loopback and are up unless the caller passes false.
TNetInterface Lan(std::string name, TIPv4 address, TIPv4 broadcast, bool up = true) {
  return {std::move(name), up, false, address, broadcast};
}

// Dotted text makes a failed comparison print readable addresses.
std::vector<std::string> Texts(const std::vector<TIPv4>& list) {
  std::vector<std::string> texts;
  for (const TIPv4& a : list) texts.push_back(FormatIPv4(a));
  return texts;
}

TEST(LanAddresses, PicksTheAddressesOthersCanReach) {
  struct TCase {
    const char* What;
    std::vector<TNetInterface> Interfaces;
    std::vector<std::string> Addresses;   // LanAddresses, the first one published
    std::vector<std::string> Broadcasts;  // BroadcastAddresses
  };
  const TCase cases[] = {
      {"one LAN interface after loopback",
       {Lo(), Lan("eth0", {192, 168, 1, 20}, {192, 168, 1, 255})},
       {"192.168.1.20"},
       {"192.168.1.255"}},
      {"several, in list order",
       {Lo(), Lan("eth0", {10, 0, 0, 5}, {10, 0, 0, 255}), Lan("wlan0", {192, 168, 7, 3}, {192, 168, 7, 255})},
       {"10.0.0.5", "192.168.7.3"},
       {"10.0.0.255", "192.168.7.255"}},
      {"only loopback", {Lo()}, {"127.0.0.1"}, {}},
      {"nothing at all", {}, {"127.0.0.1"}, {}},
      {"down interfaces are skipped",
       {Lan("eth0", {10, 0, 0, 5}, {10, 0, 0, 255}, false), Lo(), Lan("eth1", {172, 16, 4, 1}, {172, 16, 255, 255})},
       {"172.16.4.1"},
       {"172.16.255.255"}},
      {"only a down interface", {Lo(), Lan("eth0", {10, 0, 0, 5}, {10, 0, 0, 255}, false)}, {"127.0.0.1"}, {}},
      {"127.0.1.1 on an interface not flagged loopback",
       {Lan("dummy0", {127, 0, 1, 1}, {127, 255, 255, 255}), Lan("eth0", {192, 168, 0, 9}, {192, 168, 0, 255})},
       {"192.168.0.9"},
       {"192.168.0.255"}},
      {"a loopback-flagged interface with a LAN-looking address",
       {{"lo", true, true, {10, 9, 9, 9}, std::nullopt}},
       {"127.0.0.1"},
       {}},
      {"link-local after routable; no address twice",
       {Lan("eth0", {169, 254, 3, 4}, {169, 254, 255, 255}), Lan("eth1", {10, 1, 1, 1}, {10, 1, 1, 255}),
        Lan("eth1:0", {10, 1, 1, 1}, {10, 1, 1, 255})},
       {"10.1.1.1", "169.254.3.4"},
       {"10.1.1.255", "169.254.255.255"}},
      {"point-to-point has no broadcast; 0.0.0.0 is no address",
       {{"tun0", true, false, {10, 8, 0, 6}, std::nullopt}, Lan("eth0", {0, 0, 0, 0}, {0, 0, 0, 0})},
       {"10.8.0.6"},
       {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Texts(LanAddresses(c.Interfaces)), c.Addresses) << c.What;
    // Every case lists at least one address, so front() always has an element; the published
    // address is the first of the list.
    EXPECT_EQ(FormatIPv4(PublishedAddress(c.Interfaces)), c.Addresses.front()) << c.What;
    EXPECT_EQ(Texts(BroadcastAddresses(c.Interfaces)), c.Broadcasts) << c.What;
  }
}

TEST(LanAddresses, NumberIsHostOrder) {
  // The first octet lands in the top byte: 192=C0, 168=A8, 1=01, 20=14.
  EXPECT_EQ(IPv4Number({192, 168, 1, 20}), 0xC0A80114u);
  // A first octet with its highest bit set must still fill the top byte of the number.
  EXPECT_EQ(IPv4Number({255, 0, 0, 1}), 0xFF000001u);
}

// The machine's own answer is not checked, only that the reader's entries
// are well formed: every machine has a loopback interface.
TEST(LanAddresses, SystemListHasTheLoopbackInterface) {
  bool loopback = false;
  for (const TNetInterface& i : SystemNetInterfaces())
    loopback = loopback || (i.Loopback && i.Address[0] == 127 && !i.Broadcast);
  EXPECT_TRUE(loopback);
}

}  // namespace
