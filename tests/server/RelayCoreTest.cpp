#include "server/RelayCore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Cp1251.h"
#include "tests/support/Handshake.h"

namespace {

using TSent = std::pair<TConnectionId, std::string>;

std::string State(int callsign, int x = 730) {
  return std::to_string(callsign) + "/" + std::to_string(x) + "/530/4/0/1/1/100/";
}

std::vector<TSent> Sent(const TRelayOutput& out) {
  std::vector<TSent> v;
  for (const TSend& s : out.Sends) v.emplace_back(s.To, out.Bytes(s));
  return v;
}

// What one connection received, in order.
std::vector<std::string> SentTo(const TRelayOutput& out, TConnectionId to) {
  std::vector<std::string> v;
  for (const TSend& s : out.Sends)
    if (s.To == to) v.emplace_back(out.Bytes(s));
  return v;
}

TSlotTable Table(std::initializer_list<int> taken) {
  TSlotTable t{};
  for (int s : taken) t[s] = 1;
  return t;
}

class Relay : public ::testing::Test {
protected:
  explicit Relay(TRelayLimits limits = {}, const TSlotTable& takenAtStart = {}) : Core(limits, takenAtStart) {}

  // Each connection from an address of its own, so no per-address limit bites.
  TRelayOutput Join(TConnectionId id) { return Core.Connect(id, AddressOf(id), 50000, Now); }
  static std::string AddressOf(TConnectionId id) {
    return "10.0." + std::to_string(id / 256) + "." + std::to_string(id % 256);
  }
  void JoinAll(std::initializer_list<TConnectionId> ids) {
    for (TConnectionId id : ids) Join(id);
  }
  // Connections 1..n, which then hold slots 1..n (up to ten).
  void JoinFirst(int n) {
    for (int i = 1; i <= n; ++i) Join(i);
  }
  TRelayOutput Say(TConnectionId id, std::string_view bytes) { return Core.Read(id, bytes, Now); }

  TRelayCore Core;
  int64_t Now = 5000;
};

TEST_F(Relay, FirstThreeGetSlotsOneToThreeAndTheCountSoFar) {
  for (int i = 1; i <= 3; ++i) {
    const TRelayOutput out = Join(100 + i);
    EXPECT_EQ(Sent(out), (std::vector<TSent>{{100 + i, Handshake(i, "default.map", i)}}))
        << "connection " << i;
    EXPECT_EQ(out.PlayerCount, i);
    EXPECT_TRUE(out.Close.empty());
  }
  EXPECT_EQ(Core.Slots(), Table({1, 2, 3}));
  const TRelayOutput fourth = Join(104);
  EXPECT_EQ(fourth.Bytes(fourth.Sends.at(0)),
            Utf8ToCp1251("id/4/default.map/Информация: в игре 4 человек/"));
  EXPECT_EQ(PlayerCountLine(3), "Всего игроков: 3");
}

TEST_F(Relay, LeaveLineFreesItsSlotForTheNextNewcomer) {
  JoinFirst(3);
  const TRelayOutput out = Say(2, "f/2/");
  EXPECT_TRUE(out.Sends.empty());  // never relayed
  EXPECT_FALSE(out.PlayerCount);   // the connection stays open
  EXPECT_EQ(Core.SlotOf(2), 0);
  EXPECT_EQ(Core.Slots(), Table({1, 3}));

  EXPECT_EQ(Sent(Join(4)), (std::vector<TSent>{{4, Handshake(2, "default.map", 4)}}));
}

TEST_F(Relay, LeavingTwiceOrClosingAfterLeavingSparesTheSlotsNextHolder) {
  JoinFirst(2);
  Say(1, "f/1/");
  Join(3);  // takes slot 1 again
  ASSERT_EQ(Core.SlotOf(3), 1);

  Say(1, "f/1/");
  Core.Disconnect(1);
  EXPECT_EQ(Core.Slots(), Table({1, 2}));
  EXPECT_EQ(Sent(Join(4)), (std::vector<TSent>{{4, Handshake(3, "default.map", 3)}}));
}

TEST_F(Relay, TenthSlotIsGivenAndFreedByItsLeaveLine) {
  JoinFirst(9);
  EXPECT_EQ(Sent(Join(10)), (std::vector<TSent>{{10, Handshake(10, "default.map", 10)}}));
  Say(10, "f/10/");  // the callsign is read whole, not as "1"
  EXPECT_EQ(Core.Slots(), Table({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Core.SlotOf(1), 1);
}

// Every slot taken, as left by clients gone long ago.
class RelayWithFullTable : public Relay {
protected:
  RelayWithFullTable() : Relay({}, Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) {}
};

TEST_F(RelayWithFullTable, GivesSlotZeroAndLeavesTheTableAlone) {
  JoinFirst(2);
  EXPECT_EQ(Sent(Join(3)), (std::vector<TSent>{{3, Handshake(0, "default.map", 3)}}));
  EXPECT_EQ(Core.SlotOf(3), 0);
  EXPECT_EQ(Core.Slots(), Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // With no slot it could only speak as "0", which nobody takes: not relayed.
  EXPECT_TRUE(Say(3, State(0)).Sends.empty());
}

TEST_F(Relay, ANewcomerFindingNoFreeSlotIsToldSlotZeroAtOnceAndStillHears) {
  JoinFirst(10);
  const TRelayOutput out = Join(11);
  EXPECT_EQ(Sent(out), (std::vector<TSent>{{11, Handshake(0, "default.map", 11)}}));
  EXPECT_TRUE(out.Close.empty());
  EXPECT_EQ(out.PlayerCount, 11);
  EXPECT_EQ(out.Log.at(0), "connect slot 0 from 10.0.0.11:50000 (no free slot)");
  EXPECT_EQ(Core.SlotOf(11), 0);

  // It hears the game, and nothing it says is passed on.
  EXPECT_TRUE(Say(11, State(0)).Sends.empty());
  EXPECT_TRUE(Say(11, State(3)).Sends.empty());
  EXPECT_EQ(SentTo(Say(4, State(4)), 11), (std::vector<std::string>{State(4)}));

  // A slot given back goes to the next newcomer, which is told it.
  Say(3, "f/3/");
  EXPECT_EQ(Sent(Join(12)), (std::vector<TSent>{{12, Handshake(3, "default.map", 12)}}));
  EXPECT_EQ(SentTo(Say(12, State(3)), 11), (std::vector<std::string>{State(3)}));
  Core.Disconnect(12);
  EXPECT_EQ(Core.Slots()[3], 0);
}

TEST(RelaySlotsPerAddress, AnAddressHoldsNoMoreThanItsShare) {
  for (int share : {1, 3, 10}) {
    TRelayCore core(TRelayLimits{.SlotsPerAddress = share});
    for (TConnectionId id = 1; id <= 12; ++id) {
      const TRelayOutput out = core.Connect(id, "10.9.9.9", 40000, 0);
      const int slot = id <= TConnectionId(share) ? int(id) : 0;
      EXPECT_EQ(out.Bytes(out.Sends.at(0)), Handshake(slot, "default.map", int(id))) << share << " " << id;
      EXPECT_TRUE(out.Close.empty()) << share << " " << id;
    }
    // Others still get the slots left; the address gets one again once it gives one back.
    TRelayOutput other = core.Connect(20, "10.9.9.8", 40000, 0);
    EXPECT_EQ(core.SlotOf(20), share < 10 ? share + 1 : 0) << share;
    core.Read(1, "f/1/", 0);
    core.Connect(21, "10.9.9.9", 40000, 0);
    EXPECT_EQ(core.SlotOf(21), 1) << share;
    core.Connect(22, "10.9.9.9", 40000, 0);
    EXPECT_EQ(core.SlotOf(22), 0) << share;
    EXPECT_EQ(core.Connect(23, "10.9.9.9", 40000, 0).Log.at(0),
              "connect slot 0 from 10.9.9.9:40000 (its address holds its share of slots)")
        << share;
  }
}

TEST_F(Relay, LeaveLinesNotNamingTheSendersOwnSlotChangeNothing) {
  for (std::string_view leave : {"f/0/", "f/11/", "f/-1/", "f//", "f/1x/", "f/2/", "f/3/"}) {
    TRelayCore core;
    for (TConnectionId id = 1; id <= 3; ++id) core.Connect(id, AddressOf(id), 50000, 0);
    const TRelayOutput out = core.Read(1, leave, 0);
    EXPECT_TRUE(out.Sends.empty()) << leave;
    EXPECT_EQ(core.Slots(), Table({1, 2, 3})) << leave;
    EXPECT_EQ(core.SlotOf(1), 1) << leave;
  }
  // Nor can a connection with no slot free someone else's.
  JoinFirst(10);
  Join(11);
  Say(11, "f/5/");
  EXPECT_EQ(Core.Slots()[5], 1);
  EXPECT_EQ(Core.SlotOf(5), 5);
}

TEST_F(Relay, StateLineGoesByteForByteToAllOthersInAcceptOrder) {
  JoinAll({40, 10, 30, 20});  // slots 1, 2, 3, 4
  // The relay does not read past the callsign: a bad X and cp1251 text pass unchanged.
  const std::string line = "3/x/530/4/0/" + Utf8ToCp1251("ё") + "/1/100/";
  EXPECT_EQ(Sent(Say(30, line)), (std::vector<TSent>{{40, line}, {10, line}, {20, line}}));
}

TEST_F(Relay, LoneConnectionRelaysNowhere) {
  Join(1);
  EXPECT_TRUE(Say(1, State(1)).Sends.empty());
}

TEST_F(Relay, CloseWithoutLeaveLineFreesTheSlotAndLowersTheCount) {
  JoinFirst(3);
  const TRelayOutput out = Core.Disconnect(2);
  EXPECT_EQ(out.PlayerCount, 2);
  EXPECT_TRUE(out.Sends.empty());
  EXPECT_EQ(Core.Slots(), Table({1, 3}));
  EXPECT_EQ(Core.SlotOf(2), std::nullopt);
  EXPECT_EQ(Core.ConnectionCount(), 2u);

  EXPECT_TRUE(SentTo(Say(1, State(1)), 2).empty());
  EXPECT_EQ(Sent(Join(4)), (std::vector<TSent>{{4, Handshake(2, "default.map", 3)}}));
}

TEST_F(Relay, StateLineUnderAnotherCallsignIsDropped) {
  JoinFirst(3);
  for (const std::string& spoof : {State(2), State(0), State(11), std::string("1x/0/0/0/0/0/0/0/")})
    EXPECT_TRUE(Say(1, spoof).Sends.empty()) << spoof;
  // After its leave line the connection has nothing left to say.
  Say(3, "f/3/");
  EXPECT_TRUE(Say(3, State(3)).Sends.empty());
  EXPECT_TRUE(Say(3, State(0)).Sends.empty());
}

TEST_F(Relay, EachMessageOfOneReadIsRelayedOnItsOwn) {
  JoinFirst(3);
  const TRelayOutput out = Say(1, State(1, 10) + State(1, 20));
  for (TConnectionId to : {2, 3})
    EXPECT_EQ(SentTo(out, to), (std::vector<std::string>{State(1, 10), State(1, 20)})) << to;
  EXPECT_TRUE(SentTo(out, 1).empty());
}

TEST_F(Relay, StateLineThenLeaveLineInOneReadRelaysTheOneAndAppliesTheOther) {
  JoinFirst(3);
  const TRelayOutput out = Say(1, State(1) + "f/1/");
  EXPECT_EQ(Sent(out), (std::vector<TSent>{{2, State(1)}, {3, State(1)}}));
  EXPECT_EQ(Core.Slots(), Table({2, 3}));
  EXPECT_EQ(Core.SlotOf(1), 0);
}

TEST_F(Relay, PartialMessageWaitsForItsRest) {
  JoinFirst(2);
  EXPECT_TRUE(Say(1, "1/730/5").Sends.empty());
  EXPECT_EQ(Sent(Say(1, "30/4/0/1/1/100/1/9")), (std::vector<TSent>{{2, State(1)}}));
  EXPECT_EQ(Sent(Say(1, "/530/4/0/1/1/100/")), (std::vector<TSent>{{2, State(1, 9)}}));
  // A leave line counts only once its callsign has closed.
  Join(3);
  Say(2, "f/");
  EXPECT_EQ(Core.Slots()[2], 1);
  Say(2, "2/");
  EXPECT_EQ(Core.Slots()[2], 0);
  // A half line left behind by a closed connection goes nowhere.
  EXPECT_TRUE(Say(3, "3/1/2/").Sends.empty());
  EXPECT_TRUE(Core.Disconnect(3).Sends.empty());
}

TEST_F(Relay, EmptyReadAndUnknownConnectionDoNothing) {
  JoinFirst(2);
  const TRelayOutput empty = Say(1, "");
  EXPECT_TRUE(empty.Sends.empty());
  EXPECT_FALSE(empty.PlayerCount);
  EXPECT_TRUE(Say(99, State(1)).Sends.empty());
  EXPECT_FALSE(Core.Disconnect(99).PlayerCount);
  EXPECT_EQ(Core.ConnectionCount(), 2u);
}

TEST_F(Relay, NewMapNameReachesOnlyLaterHandshakes) {
  Join(1);
  Core.SetMapName(Utf8ToCp1251("пустыня.map"));
  const TRelayOutput out = Join(2);
  EXPECT_EQ(Sent(out), (std::vector<TSent>{{2, Handshake(2, "пустыня.map", 2)}}));
}

class CappedRelay : public Relay {
protected:
  CappedRelay() : Relay(TRelayLimits{.MaxConnections = 3}) {}
};

TEST_F(CappedRelay, NewcomerBeyondTheCapIsClosedAndNotCounted) {
  JoinFirst(3);
  const TRelayOutput out = Join(4);
  EXPECT_EQ(out.Close, (std::vector<TConnectionId>{4}));
  EXPECT_TRUE(out.Sends.empty());
  EXPECT_FALSE(out.PlayerCount);
  EXPECT_EQ(Core.ConnectionCount(), 3u);
  EXPECT_EQ(Core.SlotOf(4), std::nullopt);
  EXPECT_EQ(Core.Slots(), Table({1, 2, 3}));

  EXPECT_TRUE(SentTo(Say(1, State(1)), 4).empty());
  EXPECT_TRUE(Say(4, State(0)).Sends.empty());

  // Room again once someone leaves; the count never saw the refused one.
  Core.Disconnect(2);
  EXPECT_EQ(Sent(Join(5)), (std::vector<TSent>{{5, Handshake(2, "default.map", 3)}}));
}

TEST_F(Relay, DefaultCapIsSixtyFourConnections) {
  for (TConnectionId id = 1; id <= 64; ++id) ASSERT_TRUE(Join(id).Close.empty()) << id;
  EXPECT_EQ(Join(65).Close, (std::vector<TConnectionId>{65}));
  EXPECT_EQ(Core.ConnectionCount(), 64u);
}

class RateLimit : public Relay {
protected:
  void SetUp() override { JoinFirst(3); }

  // How many of n state lines from connection 1, sent now in separate reads, reach connection 2.
  int Relayed(int n) {
    int got = 0;
    for (int i = 0; i < n; ++i) got += static_cast<int>(SentTo(Say(1, State(1, i)), 2).size());
    return got;
  }
};

TEST_F(RateLimit, BurstOfAHundredThenFiftyASecond) {
  EXPECT_EQ(Relayed(100), 100);
  EXPECT_EQ(Relayed(1), 0);
  Now += 1000;
  EXPECT_EQ(Relayed(51), 50);
  Now += 20;  // one line's worth
  EXPECT_EQ(Relayed(2), 1);
}

TEST_F(RateLimit, IdleTimeFillsTheBucketOnlyToTheBurst) {
  Now += 60000;
  EXPECT_EQ(Relayed(101), 100);
}

TEST_F(RateLimit, LinesInOneReadCountOneByOne) {
  std::string many;
  for (int i = 0; i < 105; ++i) many += State(1, i);
  EXPECT_EQ(SentTo(Say(1, many), 2).size(), 100u);
}

TEST_F(RateLimit, EachConnectionHasItsOwnBucket) {
  EXPECT_EQ(Relayed(101), 100);
  EXPECT_EQ(SentTo(Say(2, State(2)), 1), (std::vector<std::string>{State(2)}));
}

TEST_F(Relay, AnAddressHoldsAtMostSixteenConnections) {
  TRelayCore& core = Core;
  for (TConnectionId id = 1; id <= 16; ++id)
    ASSERT_TRUE(core.Connect(id, "10.1.1.1", 40000 + id, Now).Close.empty()) << id;
  const TRelayOutput refused = core.Connect(17, "10.1.1.1", 40017, Now);
  EXPECT_EQ(refused.Close, (std::vector<TConnectionId>{17}));
  EXPECT_FALSE(refused.PlayerCount);
  EXPECT_EQ(refused.Log, (std::vector<std::string>{"refused 10.1.1.1:40017: too many connections from its address"}));
  // Other hosts still get in, and the host again once one of its own closes.
  EXPECT_TRUE(core.Connect(18, "10.1.1.2", 40000, Now).Close.empty());
  core.Disconnect(3);
  EXPECT_TRUE(core.Connect(19, "10.1.1.1", 40019, Now).Close.empty());
}

class Budget : public Relay {
protected:
  Budget() : Relay(TRelayLimits{.LinesPerSecond = 50, .Burst = 100, .TotalLinesPerSecond = 120, .TotalBurst = 150}) {}

  // Lines relayed of n that connection `from` sends now, one read each.
  int Relayed(TConnectionId from, int n) {
    int got = 0;
    for (int i = 0; i < n; ++i) got += Say(from, State(static_cast<int>(from), i)).Sends.empty() ? 0 : 1;
    return got;
  }
};

TEST_F(Budget, AllConnectionsTogetherStayWithinTheServerWideBudget) {
  JoinFirst(3);
  // Its own burst; the lines its own limit stops spend nothing of the others' share.
  EXPECT_EQ(Relayed(1, 300), 100);
  EXPECT_EQ(Relayed(2, 100), 50);  // the server-wide burst of 150 is spent
  EXPECT_EQ(Relayed(3, 10), 0);
  Now += 100;  // 12 lines' worth for everyone together
  EXPECT_EQ(Relayed(3, 20), 12);
}

TEST_F(Relay, IdleConnectionsGoAndOnlyRelayableLinesKeepThemAlive) {
  JoinFirst(10);
  Join(11);  // slot 0
  const int64_t start = Now;
  EXPECT_EQ(Core.NextExpiryMs(), start + 60000);
  // What each holder sends now; only connection 1's line would be passed on.
  const std::vector<std::pair<TConnectionId, std::string>> sent = {
      {1, State(1)},          {2, "////////"},        {3, State(2)},          {4, "f/9/"},
      {5, "1"},               {6, "xyz/\xFF/"},       {7, State(0)},          {11, State(11)},
  };
  Now += 50000;
  for (const auto& [id, bytes] : sent) Say(id, bytes);

  Now = start + 60000;
  TRelayOutput out = Core.Expire(Now);
  EXPECT_EQ(out.Close, (std::vector<TConnectionId>{11}));
  EXPECT_EQ(out.Log.at(0), "idle slot 0");

  Now = start + 120000;
  out = Core.Expire(Now);
  EXPECT_EQ(out.Close, (std::vector<TConnectionId>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(out.Log.at(0), "idle slot 2");
  EXPECT_EQ(out.Holdings.size(), 9u);  // the roster hears each slot go
  EXPECT_EQ(Core.Slots(), Table({1}));
  EXPECT_EQ(Core.NextExpiryMs(), start + 50000 + 120000);

  Now = start + 50000 + 120000;
  EXPECT_EQ(Core.Expire(Now).Close, (std::vector<TConnectionId>{1}));
  EXPECT_EQ(Core.NextExpiryMs(), std::nullopt);
}

TEST(RelayIdle, HoldersStayForEverWhenTheHostSaysSo) {
  TRelayCore core(TRelayLimits{.HolderIdleMs = 0});
  core.Connect(1, "10.0.0.1", 1, 0);
  core.Read(1, "f/1/", 0);  // no slot now: the slotless limit applies
  core.Connect(2, "10.0.0.2", 1, 0);
  EXPECT_EQ(core.NextExpiryMs(), 60000);
  EXPECT_EQ(core.Expire(3600000).Close, (std::vector<TConnectionId>{1}));
  EXPECT_EQ(core.NextExpiryMs(), std::nullopt);
  EXPECT_EQ(core.SlotOf(2), 1);
}

TEST_F(Relay, TheLogNamesTheSlotGivenBackBeforeTheClose) {
  JoinFirst(3);
  Say(2, "f/2/");
  EXPECT_EQ(Core.Disconnect(2).Log.at(0), "disconnect slot 0 (left slot 2)");
  EXPECT_EQ(Core.Disconnect(3).Log.at(0), "disconnect slot 3");
  Say(1, "f/1/");
  EXPECT_EQ(Core.Expire(Now + 60000).Log.at(0), "idle slot 0 (left slot 1)");
}

// Small budgets, so a few messages show them: 20 messages and 2,000 bytes at
// once, then 10 and 1,000 a second; more than 30 messages or 3,000 bytes
// refused within 5 s close the connection.
class Overrun : public Relay {
protected:
  Overrun()
      : Relay(TRelayLimits{.MessagesPerSecond = 10, .MessageBurst = 20, .BytesPerSecond = 1000, .ByteBurst = 2000,
                           .OverrunMessages = 30, .OverrunBytes = 3000}) {}
  void SetUp() override { JoinFirst(3); }
  bool Relays(TConnectionId id) { return !Say(id, State(int(id))).Sends.empty(); }
  static std::string EmptyLines(int n) { return std::string(8 * std::size_t(n), '/'); }
};

TEST_F(Overrun, EveryMessageAndByteIsChargedRelayedOrNot) {
  // Empty lines and lines in another's name spend it as relayed lines do.
  std::string others;
  for (int i = 0; i < 20; ++i) others += State(2, i);
  for (const auto& [id, spend] : std::vector<std::pair<TConnectionId, std::string>>{{1, EmptyLines(20)},
                                                                                    {3, others}}) {
    Say(id, spend);
    EXPECT_FALSE(Relays(id)) << id;
  }
  Now += 100;  // one message's worth
  EXPECT_TRUE(Relays(1));
  EXPECT_FALSE(Relays(1));

  // Bytes: an over-long line and a half line spend them as whole lines do.
  Say(2, std::string(1500, 'A'));
  Say(2, "2/" + std::string(480, '1'));  // 18 bytes left: too few for a line
  EXPECT_FALSE(Relays(2));
  EXPECT_EQ(Core.SlotOf(2), 2);  // thinned, not closed
  Now += 2000;
  EXPECT_TRUE(Relays(2));
}

TEST_F(Overrun, RefusedManyTimesOverWithinTheWindowCloses) {
  // 20 taken, 30 refused: still open.
  EXPECT_TRUE(Say(1, EmptyLines(50)).Close.empty());
  TRelayOutput out = Say(1, EmptyLines(1));
  EXPECT_EQ(out.Close, (std::vector<TConnectionId>{1}));
  EXPECT_EQ(out.Log.at(0), "overrun slot 1 from 10.0.0.1:50000: refused 31 messages and 0 bytes within 5 s");
  EXPECT_EQ(out.Holdings, (std::vector<TSlotHolding>{{1, false, "", 0}}));
  EXPECT_EQ(Core.SlotOf(1), std::nullopt);
  EXPECT_EQ(Core.Slots(), Table({2, 3}));

  // Bytes past the budget close too, unread.
  Say(2, std::string(2000, 'A'));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Say(2, std::string(1000, 'A')).Close.empty()) << i;
  out = Say(2, "2/");
  EXPECT_EQ(out.Close, (std::vector<TConnectionId>{2}));
  EXPECT_EQ(out.Log.at(0), "overrun slot 2 from 10.0.0.2:50000: refused 0 messages and 3002 bytes within 5 s");

  // The same refusals spread over more than the window only thin.
  for (int round = 0; round < 4; ++round) {
    EXPECT_TRUE(Say(3, EmptyLines(45)).Close.empty()) << round;
    Now += 5000;
  }
  EXPECT_EQ(Core.SlotOf(3), 3);
}

TEST_F(Relay, AnHonestPlayersTrafficFitsTheDefaultBudgetWithRoomToSpare) {
  JoinFirst(2);
  // Twenty lines a second of the longest length, in bursts of two, for a minute.
  std::string line = State(1);
  line.insert(2, MaxMessage - line.size(), '0');
  int relayed = 0;
  for (int i = 0; i < 600; ++i, Now += 100) relayed += int(SentTo(Say(1, line + line), 2).size());
  EXPECT_EQ(relayed, 1200);
  EXPECT_EQ(Core.SlotOf(1), 1);
}

TEST_F(Relay, OverLongLinesAreDroppedWithoutLosingTheLinesAfterThem) {
  JoinFirst(2);
  const std::string longLine = "1/" + std::string(4090, '7') + "/0/0/0/0/0/0/";  // 4,105 bytes
  // Split by a 4 KiB read buffer.
  EXPECT_TRUE(Say(1, longLine.substr(0, 4096)).Sends.empty());
  EXPECT_EQ(SentTo(Say(1, longLine.substr(4096) + State(1, 5)), 2), (std::vector<std::string>{State(1, 5)}));
  // A 300-byte line split after byte 255.
  const std::string line300 = "1/" + std::string(285, '7') + "/0/0/0/0/0/0/";
  ASSERT_EQ(line300.size(), 300u);
  EXPECT_TRUE(Say(1, line300.substr(0, 255)).Sends.empty());
  EXPECT_EQ(SentTo(Say(1, line300.substr(255) + State(1, 6)), 2), (std::vector<std::string>{State(1, 6)}));
}

TEST_F(Relay, AHalfLineAbandonedForMoreThanASecondIsDropped) {
  JoinFirst(2);
  Say(1, "1/730/53");
  Now += 1001;
  EXPECT_EQ(SentTo(Say(1, State(1, 7)), 2), (std::vector<std::string>{State(1, 7)}));
  // Within the second the rest still completes it.
  Say(1, "1/730/");
  Now += 1000;
  EXPECT_EQ(SentTo(Say(1, "530/4/0/1/1/100/"), 2), (std::vector<std::string>{State(1)}));
}

}  // namespace

namespace {

// What the match channel's roster learns from the relay: who holds which
// slot from where, what each relayed line says of its sender, and a kick.
TEST_F(Relay, TellsWhoHoldsEachSlotAndWhatItsLinesSay) {
  EXPECT_EQ(Join(1).Holdings, (std::vector<TSlotHolding>{{1, true, "10.0.0.1", 50000}}));
  JoinFirst(3);
  EXPECT_EQ(Say(2, "2/5/6/1/0/1/0/0/").Reports, (std::vector<TSlotReport>{{2, 1, 0}}));
  EXPECT_TRUE(Say(2, State(3)).Reports.empty());  // not relayed, not reported
  EXPECT_EQ(Say(3, "f/3/").Holdings, (std::vector<TSlotHolding>{{3, false, "", 0}}));
  EXPECT_EQ(Core.Disconnect(2).Holdings, (std::vector<TSlotHolding>{{2, false, "", 0}}));

  const TRelayOutput kick = Core.Kick(1);
  EXPECT_EQ(kick.Close, std::vector<TConnectionId>{1});
  EXPECT_EQ(kick.Holdings, (std::vector<TSlotHolding>{{1, false, "", 0}}));
  EXPECT_EQ(kick.PlayerCount, 1);
  EXPECT_TRUE(Core.Kick(1).Close.empty());
  EXPECT_TRUE(Core.Kick(3).Close.empty());  // given back by its leave line
  EXPECT_EQ(Join(5).Holdings, (std::vector<TSlotHolding>{{1, true, "10.0.0.5", 50000}}));
}

}  // namespace
