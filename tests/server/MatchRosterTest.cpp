/*
 * Tests TMatchRoster, which takes relay events, channel opens, lines and closes, host commands and
 * clock ticks, and returns a TRosterOutput of lines to send per channel, channels and slots to
 * close, and log lines. Every call gets the time as nowMs, so the tests set the clock by hand
 * instead of waiting. TRoster holds relay connections first and then lets Join open a channel and
 * send its hello, because a hello is only welcomed for a slot whose relay connection is already
 * held. SentTo and Closes read one channel's share of an output.
 */
#include "server/MatchRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The two addresses differ only so that a channel from Other can be told apart from a relay
// connection held from Home.
constexpr uint32_t Home = 0xC0A80002;   // 192.168.0.2
constexpr uint32_t Other = 0xC0A80003;  // 192.168.0.3
// Port is the base for the relay ports: slot N's connection is on Port + N, so slot 3 is on 40003,
// the number the hand-written hellos below name.
constexpr uint16_t Port = 40000;

// What one channel received, in order.
std::vector<std::string> SentTo(const TRosterOutput& out, TChannelId to) {
  // Order is kept so a test can check the exact sequence one channel got, such as a welcome before
  // the round line.
  std::vector<std::string> v;
  for (const TChannelSend& s : out.Sends)
    if (s.To == to) v.push_back(s.Line);
  return v;
}

// True if the id is anywhere in out.Close, whatever else was sent to it.
bool Closes(const TRosterOutput& out, TChannelId id) {
  return std::find(out.Close.begin(), out.Close.end(), id) != out.Close.end();
}

// The hello goes in without an LF, unlike the lines the roster sends, which each end in "\n".
std::string Hello(int slot, uint16_t port, std::string_view name) {
  return "hello 1 " + std::to_string(slot) + " " + std::to_string(port) + " " + std::string(name);
}

// A roster with relay connections from Home on the given slots, slot N on port Port + N.
struct TRoster {
  TMatchRoster Roster;

  // Relay connections are held before any channel opens, because the hello check compares against
  // them.
  explicit TRoster(std::vector<int> slots) {
    for (int s : slots) Roster.RelayHeld(s, Home, PortOf(s));
  }
  static uint16_t PortOf(int slot) { return static_cast<uint16_t>(Port + slot); }

  // Channel `id` on `slot` welcomed at nowMs; the output of its hello.
  TRosterOutput Join(TChannelId id, int slot, std::string_view name, int64_t nowMs = 0) {
    Roster.ChannelOpened(id, Home, nowMs);
    TRosterOutput out = Roster.ChannelLine(id, Hello(slot, PortOf(slot), name), nowMs);
    EXPECT_FALSE(SentTo(out, id).empty());
    EXPECT_EQ(SentTo(out, id).front().rfind("welcome 1 " + std::to_string(slot) + " ", 0), 0u) << name;
    return out;
  }
};

// Only a channel from the relay connection's address naming its port gets
// the slot; every other hello is refused and closed.
TEST(MatchRosterHello, ProvesTheSlotByAddressAndPort) {
  struct TCase {
    const char* What;
    uint32_t From;
    std::string Line;
    bool SlotTakenFirst;  // another channel already welcomed on slot 3
    std::string FirstLine;
  };
  const std::vector<TCase> cases = {
      {"right slot and port", Home, Hello(3, 40003, "Anna"), false, "welcome 1 3 Anna\n"},
      {"wrong port", Home, Hello(3, 40004, "Anna"), false, "close refused that slot's relay connection is not yours\n"},
      {"wrong address", Other, Hello(3, 40003, "Anna"), false,
       "close refused that slot's relay connection is not yours\n"},
      {"slot not held", Home, Hello(4, 40004, "Anna"), false, "close refused nobody holds that slot\n"},
      {"slot held by another channel", Home, Hello(3, 40003, "Anna"), true,
       "close refused that slot already has a channel\n"},
      {"another version", Home, "hello 2 3 40003 Anna", false, "close version this server speaks version 1\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Slots 1 and 3 are held, so the hello for slot 4 meets a slot nobody holds.
    TRoster r({1, 3});
    if (c.SlotTakenFirst) r.Join(1, 3, "Bob");
    // Channel 9 is the one under test, and Bob's channel 1 is the one that may already hold slot
    // 3.
    r.Roster.ChannelOpened(9, c.From, 0);
    const TRosterOutput out = r.Roster.ChannelLine(9, c.Line, 100);
    const std::vector<std::string> got = SentTo(out, 9);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), c.FirstLine);
    const bool welcomed = c.FirstLine.starts_with("welcome");
    EXPECT_EQ(Closes(out, 9), !welcomed);
    // Slot 3 has a name only if this hello was welcomed or Bob took it first.
    EXPECT_EQ(r.Roster.NameOf(3).has_value(), welcomed || c.SlotTakenFirst);
    // A refused channel is forgotten, and the one that held the slot keeps it.
    if (!welcomed) {
      // A refused channel no longer counts, so only Bob's channel is left when he was there.
      EXPECT_EQ(r.Roster.ChannelCount(), c.SlotTakenFirst ? 1u : 0u);
    }
    if (c.SlotTakenFirst) {
      EXPECT_EQ(r.Roster.NameOf(3), "Bob");
    }
  }
}

TEST(MatchRosterHello, IgnoresEveryOtherLineBeforeIt) {
  TRoster r({3});
  r.Roster.ChannelOpened(9, Home, 0);
  // Each line is wrong in one way: a word other than hello, a hello with too few fields, slot 0 or
  // 11, port 0 or 65536, version "01" or 0, a doubled space, or 600 bytes. "hello 2" in the
  // previous test is refused aloud, but all of these are passed over in silence.
  const std::vector<std::string> lines = {
      "name Bob", "ping 5", "chat all hi", "died 0", "welcome 1 3 Anna", "", "garbage", "hello",
      "hello 1 3", "hello 1 0 40003 Anna", "hello 1 11 40003 Anna", "hello 1 3 0 Anna", "hello 1 3 65536 Anna",
      "hello 01 3 40003 Anna", "hello 1  3 40003 Anna", "hello 0 3 40003 Anna", std::string(600, 'x')};
  for (const std::string& line : lines) {
    const TRosterOutput out = r.Roster.ChannelLine(9, line, 10);
    // Silence means no refusal and no close, so the channel keeps its chance at a hello.
    EXPECT_TRUE(out.Sends.empty()) << line;
    EXPECT_TRUE(out.Close.empty()) << line;
  }
  EXPECT_FALSE(r.Roster.NameOf(3));
  // The channel still waits for its hello, and takes it.
  r.Join(9, 3, "Anna", 20);
}

// The hello wait is counted from ChannelOpened at 1000: at 5999 the channel is kept and at 6000 it
// is closed, so the limit is 5000 ms. At 60000 channel 9 is already gone, so no second close
// follows.
TEST(MatchRosterHello, ClosesAChannelWithoutAHelloInTime) {
  TRoster r({1, 3});
  r.Join(1, 1, "Bob", 0);
  r.Roster.ChannelOpened(9, Home, 1000);
  struct TCase {
    int64_t AtMs;
    bool Closed;
  };
  // The cases run in time order on one roster, so the 60000 case sees the close made at 6000.
  for (const TCase& c : {TCase{1000, false}, TCase{5999, false}, TCase{6000, true}, TCase{60000, false}}) {
    SCOPED_TRACE(c.AtMs);
    const TRosterOutput out = r.Roster.Tick(c.AtMs);
    EXPECT_EQ(Closes(out, 9), c.Closed);
    if (c.Closed) {
      EXPECT_EQ(SentTo(out, 9), std::vector<std::string>{"close refused no hello in time\n"});
    }
    // A welcomed channel has nothing to wait for.
    EXPECT_FALSE(Closes(out, 1));
  }
  // Only Bob's welcomed channel remains after the timeout.
  EXPECT_EQ(r.Roster.ChannelCount(), 1u);
  // Once closed, a late hello finds nobody.
  EXPECT_TRUE(r.Roster.ChannelLine(9, Hello(3, TRoster::PortOf(3), "Anna"), 60001).Sends.empty());
}

// The newcomer learns every held slot; the others learn its name.
TEST(MatchRosterHello, WelcomesWithTheRosterAndAnnouncesTheName) {
  // Slot 5 is held without a channel, so it appears in the roster under its default name.
  TRoster r({1, 3, 5});
  r.Join(1, 1, "Bob");
  const TRosterOutput out = r.Join(3, 3, "Anna");
  // The welcome is followed by the round line and then by one player row per held slot in slot
  // order, Anna's own row and slot 5's included.
  EXPECT_EQ(SentTo(out, 3), (std::vector<std::string>{"welcome 1 3 Anna\n", "round running 0 0 20 0 0 default.map\n",
                                                       "player 1 - 0 0 - Bob\n",
                                                       "player 3 - 0 0 - Anna\n", "player 5 - 0 0 - Player 5\n"}));
  // Only the others get the name line; the newcomer's welcome already carries it.
  EXPECT_EQ(SentTo(out, 1), std::vector<std::string>{"name 3 Anna\n"});
  // The log line is the announcement without its LF.
  EXPECT_EQ(out.Log, std::vector<std::string>{"name 3 Anna"});
  EXPECT_TRUE(out.Close.empty());
}

// The name a hello ends with, and what the server settles on, with Bob on slot 1.
TEST(MatchRosterNames, HelloNameIsCheckedAndMadeUnique) {
  struct TCase {
    const char* What;
    std::string Line;
    std::string Settled;
  };
  // A bad name is not refused: it falls back to "Player <slot>". A name that clashes with another
  // slot's name, ignoring case, gets " (2)" added. Sixteen characters pass and seventeen do not,
  // and a slot's own default name is kept as it is.
  const std::vector<TCase> cases = {
      {"asked", Hello(3, 40003, "Anna"), "Anna"},
      {"none at all", "hello 1 3 40003", "Player 3"},
      {"empty", "hello 1 3 40003 ", "Player 3"},
      {"space at the end", Hello(3, 40003, "Anna "), "Player 3"},
      {"two spaces", Hello(3, 40003, "An  na"), "Player 3"},
      {"control character", Hello(3, 40003, "An\tna"), "Player 3"},
      {"not UTF-8", Hello(3, 40003, "An\xffna"), "Player 3"},
      {"too long", Hello(3, 40003, std::string(17, 'a')), "Player 3"},
      {"taken in another case", Hello(3, 40003, "bOB"), "bOB (2)"},
      {"another slot's default", Hello(3, 40003, "Player 1"), "Player 1 (2)"},
      {"its own default", Hello(3, 40003, "Player 3"), "Player 3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TRoster r({1, 3});
    r.Join(1, 1, "Bob");
    // The channel id is 3 to match slot 3; ids and slots are separate numbers.
    r.Roster.ChannelOpened(3, Home, 0);
    const TRosterOutput out = r.Roster.ChannelLine(3, c.Line, 0);
    ASSERT_FALSE(SentTo(out, 3).empty());
    EXPECT_EQ(SentTo(out, 3).front(), "welcome 1 3 " + c.Settled + "\n");
    EXPECT_EQ(SentTo(out, 1), std::vector<std::string>{"name 3 " + c.Settled + "\n"});
    EXPECT_EQ(r.Roster.NameOf(3), c.Settled);
  }
}

// Renames of Anna (slot 3, welcomed at 1000) with Bob on slot 1, one at a time in order.
TEST(MatchRosterNames, RenamesAreLimitedCheckedAndAnnounced) {
  struct TCase {
    int64_t AtMs;
    std::string Line;
    std::string ToAnna;
    bool ToAll;  // ToAnna went to Bob too, and to the log
  };
  // Anna's hello at 1000 starts her 5000 ms wait, so 5999 is too early and 6000 is allowed.
  // Denials do not restart the wait, so the rename at 6000 succeeds, and the next one is allowed
  // at 11000, not at 10999. "BOB" clashes with Bob, and "Player 1" clashes with slot 1's default
  // name even though Bob no longer uses it.
  const std::vector<TCase> cases = {
      {5999, "name Carl", "denied name one name change in 5 seconds\n", false},
      {6000, "name  Carl", "denied name a name may not begin or end with a space\n", false},
      {6000, "name", "denied name a name needs at least one character\n", false},
      {6000, "name Carl", "name 3 Carl\n", true},  // the denials did not restart the wait
      {10999, "name Dora", "denied name one name change in 5 seconds\n", false},
      {11000, "name BOB", "name 3 BOB (2)\n", true},
      {16000, "name Player 1", "name 3 Player 1 (2)\n", true},
  };
  TRoster r({1, 3});
  r.Join(1, 1, "Bob", 0);
  r.Join(3, 3, "Anna", 1000);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line + " at " + std::to_string(c.AtMs));
    const TRosterOutput out = r.Roster.ChannelLine(3, c.Line, c.AtMs);
    EXPECT_EQ(SentTo(out, 3), std::vector<std::string>{c.ToAnna});
    EXPECT_EQ(SentTo(out, 1), c.ToAll ? std::vector<std::string>{c.ToAnna} : std::vector<std::string>{});
    EXPECT_EQ(out.Log.size(), c.ToAll ? 1u : 0u);
    if (c.ToAll) {
      EXPECT_EQ(out.Log.front() + "\n", c.ToAnna);
    }
    EXPECT_TRUE(out.Close.empty());
  }
  // The last rename sticks, with its " (2)" suffix.
  EXPECT_EQ(r.Roster.NameOf(3), "Player 1 (2)");
  // A freed name can be taken again as it is.
  r.Roster.ChannelClosed(1);
  EXPECT_EQ(SentTo(r.Roster.ChannelLine(3, "name bob", 21000), 3), std::vector<std::string>{"name 3 bob\n"});
}

// Bob on slot 1 and Anna on slot 3 with channels, slot 5 without; who hears of a departure.
TEST(MatchRosterLeaving, TellsTheOthersAndClosesTheChannel) {
  struct TCase {
    const char* What;
    // The cases use lambdas without captures, so they convert to this plain function pointer.
    void (*Leave)(TMatchRoster&, TRosterOutput&);
    std::vector<std::string> ToBob;  // and to Anna, when she stays
    bool CloseAnna;
    bool AnnaStays;
  };
  // A relay connection from another address on slot 3 ends Anna's stay, and the others learn the
  // slot's new default row. The same address and port held again changes nothing, and slot 11 lies
  // outside the slot range, so it is passed over.
  const std::vector<TCase> cases = {
      {"relay gone", [](TMatchRoster& m, TRosterOutput& o) { o = m.RelayGone(3); }, {"left 3\n"}, true, false},
      {"channel closed", [](TMatchRoster& m, TRosterOutput& o) { o = m.ChannelClosed(3); }, {"left 3\n"}, false,
       false},
      {"another connection on the slot",
       [](TMatchRoster& m, TRosterOutput& o) { o = m.RelayHeld(3, Other, 50000); },
       {"left 3\n", "player 3 - 0 0 - Player 3\n"}, true, false},
      {"slot without a channel gone", [](TMatchRoster& m, TRosterOutput& o) { o = m.RelayGone(5); }, {"left 5\n"},
       false, true},
      {"slot held after Bob's welcome gone", [](TMatchRoster& m, TRosterOutput& o) { o = m.RelayGone(7); },
       {"left 7\n"}, false, true},
      {"same connection held again", [](TMatchRoster& m, TRosterOutput& o) { o = m.RelayHeld(3, Home, 40003); },
       {}, false, true},
      {"slot out of range", [](TMatchRoster& m, TRosterOutput& o) { o = m.RelayGone(11); }, {}, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TRoster r({1, 3, 5});
    r.Join(1, 1, "Bob");
    r.Join(3, 3, "Anna");
    // Slot 7 is held after both welcomes, with no channel, and leaving it is still announced.
    r.Roster.RelayHeld(7, Home, 40007);
    TRosterOutput out;
    c.Leave(r.Roster, out);
    EXPECT_EQ(SentTo(out, 1), c.ToBob);
    // When Anna stays she hears the same lines Bob does.
    EXPECT_EQ(SentTo(out, 3), c.AnnaStays ? c.ToBob : std::vector<std::string>{});
    EXPECT_EQ(Closes(out, 3), c.CloseAnna);
    EXPECT_FALSE(Closes(out, 1));
    EXPECT_EQ(r.Roster.NameOf(3).has_value(), c.AnnaStays);
    EXPECT_EQ(r.Roster.NameOf(1), "Bob");
  }
}

TEST(MatchRosterLeaving, ASlotLeftOnceIsToldOnceAndCanBeProvedAgain) {
  TRoster r({1, 3});
  r.Join(1, 1, "Bob");
  r.Join(3, 3, "Anna");
  // The channel goes first, so its "left" is sent now.
  EXPECT_EQ(SentTo(r.Roster.ChannelClosed(3), 1), std::vector<std::string>{"left 3\n"});
  // The relay connection goes after its channel: Bob has heard already.
  const TRosterOutput gone = r.Roster.RelayGone(3);
  // The relay connection's loss tells nobody, because the slot's departure was already announced;
  // a second ChannelClosed is silent too.
  EXPECT_TRUE(gone.Sends.empty());
  EXPECT_TRUE(gone.Close.empty());
  EXPECT_TRUE(r.Roster.ChannelClosed(3).Sends.empty());
  // A new connection on the slot, and its channel, are welcomed as new.
  r.Roster.RelayHeld(3, Other, 41000);
  r.Roster.ChannelOpened(4, Other, 100);
  const TRosterOutput back = r.Roster.ChannelLine(4, Hello(3, 41000, "Anna"), 100);
  EXPECT_EQ(SentTo(back, 4).front(), "welcome 1 3 Anna\n");
  EXPECT_EQ(SentTo(back, 1), std::vector<std::string>{"name 3 Anna\n"});
  EXPECT_EQ(SentTo(r.Roster.RelayGone(3), 1), std::vector<std::string>{"left 3\n"});
}

// A waiting channel speaks for no slot: its slot's relay going tells nobody
// and leaves it to wait (or time out).
TEST(MatchRosterLeaving, AChannelWithoutAHelloHoldsNothing) {
  TRoster r({1, 3});
  r.Join(1, 1, "Bob");
  // Channel 9 waits for a hello on slot 3, whose relay connection then goes.
  r.Roster.ChannelOpened(9, Home, 0);
  const TRosterOutput out = r.Roster.RelayGone(3);
  EXPECT_EQ(SentTo(out, 1), std::vector<std::string>{"left 3\n"});
  EXPECT_TRUE(out.Close.empty());
  // Closing the waiting channel announces nothing, because it never stood for a slot.
  EXPECT_TRUE(r.Roster.ChannelClosed(9).Sends.empty());
  EXPECT_EQ(r.Roster.ChannelCount(), 1u);
}

// Bob (slot 1) and Cleo (slot 2) Terrorists, Anna (slot 3) CounterTerrorist,
// all with channels.
struct TMatch : TRoster {
  // Every channel is welcomed before RelayState gives each slot its team, 0 for Bob and Cleo and 1
  // for Anna, the same values the player rows show.
  TMatch() : TRoster({1, 2, 3}) {
    Join(1, 1, "Bob");
    Join(2, 2, "Cleo");
    Join(3, 3, "Anna");
    Roster.RelayState(1, 0, 100, 0);
    Roster.RelayState(2, 0, 100, 0);
    Roster.RelayState(3, 1, 100, 0);
  }
};

TEST(MatchRosterPlay, ADeathReachesEveryoneAndTheLog) {
  TMatch m;
  // Bob's relay reports his new state before his channel reports who killed him.
  m.Roster.RelayState(1, 0, 0, 1000);
  const TRosterOutput out = m.Roster.ChannelLine(1, "died 3", 1100);
  for (TChannelId id : {1, 2, 3}) {
    // After Anna kills Bob, her row's third field goes from 0 to 1, his fourth goes from 0 to 1,
    // and the round line's second score goes from 0 to 1. Everyone, the killer included, gets the
    // same four lines.
    EXPECT_EQ(SentTo(out, id), (std::vector<std::string>{"kill 3 1\n", "player 1 0 0 1 - Bob\n",
                                                          "player 3 1 1 0 - Anna\n",
                                                          "round running 0 1 20 0 0 default.map\n"}))
        << id;
  }
  EXPECT_EQ(out.Log, std::vector<std::string>{"kill 3 1"});
  // Only the victim's channel speaks for its death.
  EXPECT_TRUE(m.Roster.ChannelLine(2, "died 3", 1200).Sends.empty());
}

TEST(MatchRosterPlay, ChatReachesItsAudienceAtItsRate) {
  TMatch m;
  // Chat to all comes back to the sender too, and the log line leaves out "all".
  const TRosterOutput all = m.Roster.ChannelLine(3, "chat all hi there", 100);
  for (TChannelId id : {1, 2, 3}) EXPECT_EQ(SentTo(all, id), std::vector<std::string>{"chat all 3 hi there\n"});
  EXPECT_EQ(all.Log, std::vector<std::string>{"chat 3 hi there"});
  // Team chat goes to Bob and Cleo on team 0 and not to Anna on team 1.
  const TRosterOutput team = m.Roster.ChannelLine(1, "chat team go left", 100);
  EXPECT_EQ(SentTo(team, 2), std::vector<std::string>{"chat team 1 go left\n"});
  EXPECT_EQ(SentTo(team, 1), std::vector<std::string>{"chat team 1 go left\n"});
  EXPECT_TRUE(SentTo(team, 3).empty());
  // A burst of three, then one a second.
  m.Roster.ChannelLine(1, "chat all 2", 100);
  m.Roster.ChannelLine(1, "chat all 3", 100);
  const TRosterOutput fourth = m.Roster.ChannelLine(1, "chat all 3", 100);
  EXPECT_EQ(SentTo(fourth, 1), std::vector<std::string>{"denied chat one message a second\n"});
  EXPECT_TRUE(SentTo(fourth, 2).empty());
  // One second later, at 1100, one more message gets through.
  EXPECT_EQ(SentTo(m.Roster.ChannelLine(1, "chat all 4", 1100), 2), std::vector<std::string>{"chat all 1 4\n"});
}

TEST(MatchRosterPlay, PingsForTheRoundTripAndAnswersPings) {
  TMatch m;
  // The first tick pings every channel with id 1; only Anna's is checked.
  const TRosterOutput tick = m.Roster.Tick(500);
  EXPECT_EQ(SentTo(tick, 3), std::vector<std::string>{"ping 1\n"});
  EXPECT_TRUE(m.Roster.ChannelLine(3, "pong 7", 520).Sends.empty());  // not ours
  // The round trip is 542 - 500 = 42 ms, shown in Anna's row to the others.
  const TRosterOutput pong = m.Roster.ChannelLine(3, "pong 1", 542);
  EXPECT_EQ(SentTo(pong, 1), std::vector<std::string>{"player 3 1 0 0 42 Anna\n"});
  EXPECT_TRUE(pong.RowsChanged);
  // No ping at 2000 and one at 2500, so pings are 2000 ms apart, counted from the one at 500.
  EXPECT_TRUE(SentTo(m.Roster.Tick(2000), 3).empty());
  EXPECT_EQ(SentTo(m.Roster.Tick(2500), 3), std::vector<std::string>{"ping 2\n"});
  // A ping from the client is answered with the same id.
  EXPECT_EQ(SentTo(m.Roster.ChannelLine(3, "ping 99", 2600), 3), std::vector<std::string>{"pong 99\n"});
  // Jitter under the step sends no row; a real move does.
  const TRosterOutput jitter = m.Roster.ChannelLine(3, "pong 2", 2546);
  EXPECT_TRUE(jitter.Sends.empty());
  EXPECT_FALSE(jitter.RowsChanged);
  m.Roster.Tick(4500);
  EXPECT_EQ(SentTo(m.Roster.ChannelLine(3, "pong 3", 4537), 1), std::vector<std::string>{"player 3 1 0 0 37 Anna\n"});
}

TEST(MatchRosterPlay, AFloodingChannelIsClosed) {
  TMatch m;
  TRosterOutput out;
  int lines = 0;
  while (!Closes(out, 3) && lines < 1000) out = m.Roster.ChannelLine(3, "pong 5", 100 + lines++);
  EXPECT_EQ(lines, 41);  // the burst, and the one a second earned meanwhile
  EXPECT_EQ(SentTo(out, 3).back(), "close flood more than 20 lines a second\n");
  // A channel closed for flooding is a departure like any other, so Bob is told Anna left.
  EXPECT_EQ(SentTo(out, 1), std::vector<std::string>{"left 3\n"});
}

TEST(MatchRosterPlay, TheHostKicksEndsRoundsAndChoosesMaps) {
  TMatch m;
  // A kick closes the channel with a reason, names slot 3 in CloseSlots so its relay connection
  // can be dropped too, and is logged.
  const TRosterOutput kick = m.Roster.Kick(3);
  EXPECT_EQ(SentTo(kick, 3), std::vector<std::string>{"close kicked removed by the host\n"});
  EXPECT_TRUE(Closes(kick, 3));
  EXPECT_EQ(kick.CloseSlots, std::vector<int>{3});
  EXPECT_EQ(SentTo(kick, 1), std::vector<std::string>{"left 3\n"});
  EXPECT_EQ(kick.Log, std::vector<std::string>{"kick 3"});
  // The slot's departure was told with the kick, so the relay connection's loss adds nothing.
  EXPECT_TRUE(m.Roster.RelayGone(3).Sends.empty());

  // Neither choice of map is announced; the next round below starts on the later one.
  EXPECT_TRUE(m.Roster.ChooseMap("../etc/passwd", 1000).Sends.empty());
  EXPECT_TRUE(m.Roster.ChooseMap("canyon.map", 1000).Sends.empty());  // for the next round
  // The round line reads "over" and keeps the scores and limits of the running round.
  const TRosterOutput over = m.Roster.EndRound(2000);
  EXPECT_EQ(SentTo(over, 1), std::vector<std::string>{"round over 0 0 20 0 5 default.map\n"});
  EXPECT_EQ(over.Log, std::vector<std::string>{"round over 0:0"});
  // By the tick at 7000 a new round is running on the chosen map with fresh rows. The ping comes
  // first because this roster has not ticked before.
  const TRosterOutput next = m.Roster.Tick(7000);
  EXPECT_EQ(next.RoundMap, "canyon.map");
  const std::vector<std::string> toBob = SentTo(next, 1);
  ASSERT_GE(toBob.size(), 3u);
  EXPECT_EQ(toBob[0], "ping 1\n");
  EXPECT_EQ(toBob[1], "round running 0 0 20 0 0 canyon.map\n");
  EXPECT_EQ(toBob[2], "player 1 0 0 0 - Bob\n");
}

}  // namespace
