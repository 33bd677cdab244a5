// The client's view of the match, driven by server lines on a clock of its
// own: what it answers, what it tells the player, the scene it builds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/match/ChatInput.h"
#include "client/match/Scene.h"
#include "gameclient/MatchView.h"

namespace {

// A line the parser refuses fails the test with its text, and a pong line is returned so the test
// goes on.
TMatchServerLine Line(std::string_view text) {
  const std::optional<TMatchServerLine> line = ParseMatchServerLine(text);
  EXPECT_TRUE(line) << text;
  return line.value_or(TMatchServerLine{TPongLine{}});
}

// Slot 3, "Anna", on default.map; its hello sent and, with `welcome`, taken.
class MatchViewTest : public testing::Test {
protected:
  // Join calls Begin, which starts the view afresh, so the notice cases can reuse this one view.
  TMatchView FView;
  // BuildScene reads the line being typed from here.
  TChatInput FChat;

  // Begin alone sends nothing. The hello goes out on Connected and carries slot 3, 40000 and the
  // name after a leading 1. Without the welcome, the view stays unwelcomed.
  void Join(bool welcome = true) {
    FView.Begin(3, "Anna", 40000);
    EXPECT_EQ(FView.Connected(0).Send, std::vector<std::string>{"hello 1 3 40000 Anna\n"});
    if (welcome) FView.Apply(Line("welcome 1 3 Anna"), 0);
  }
  TMatchOutput Apply(std::string_view text, int64_t nowMs = 0) { return FView.Apply(Line(text), nowMs); }
  // With tab set the scene shows the scoreboard, and without it the scene hides it.
  TMatchScene Scene(int64_t nowMs = 0, bool tab = false) { return BuildScene(FView, nowMs, tab, FChat); }
};

TEST_F(MatchViewTest, AWelcomedChannelNamesTheSoldiersAndFillsTheBoard) {
  Join();
  EXPECT_TRUE(FView.Welcomed());
  // After the state come the T score 2, the CT score 1, the score limit 20, and, last, the seconds
  // left, 600.
  Apply("round running 2 1 20 600 600 default.map");
  // Player lines give slot, team, kills, deaths, round trip in ms, then the rest of the line as
  // the name, so "Anna (2)" keeps its space. A "-" leaves the team or the round trip unset.
  Apply("player 1 0 2 0 12 Boris");
  Apply("player 3 1 0 1 8 Anna (2)");
  Apply("player 5 - 0 0 - Player 5");
  Apply("name 1 Борис");
  Apply("player 7 1 0 0 - Player 7");
  // Dropping slot 7 removes both its name and its row, so three rows remain, in slot order 1, 3,
  // 5.
  Apply("left 7");

  const TMatchScene scene = Scene(0, true);
  EXPECT_EQ(scene.OwnSlot, 3);
  EXPECT_EQ(scene.Names[1], "Борис");
  EXPECT_EQ(scene.Names[3], "Anna (2)");
  EXPECT_EQ(scene.Names[5], "Player 5");
  EXPECT_EQ(scene.Names[7], "");
  EXPECT_EQ(scene.Names[2], "");
  ASSERT_EQ(scene.Rows.size(), 3u);
  EXPECT_EQ(scene.Rows[0].Slot, 1);
  EXPECT_EQ(scene.Rows[0].Kills, 2);
  EXPECT_EQ(scene.Rows[0].Team, 0);
  EXPECT_EQ(scene.Rows[1].Own, true);
  EXPECT_EQ(scene.Rows[1].Deaths, 1);
  EXPECT_EQ(scene.Rows[1].RttMs, 8);
  EXPECT_EQ(scene.Rows[2].Team, std::nullopt);
  EXPECT_EQ(scene.Rows[2].RttMs, std::nullopt);
  EXPECT_TRUE(scene.ShowScoreboard);
  EXPECT_EQ(scene.ScoreT, 2);
  EXPECT_EQ(scene.ScoreCT, 1);
  EXPECT_EQ(scene.ScoreLimit, 20);
  EXPECT_EQ(scene.SecondsLeft, 600);
  EXPECT_FALSE(scene.Banner);
  EXPECT_FALSE(scene.Typing);
  EXPECT_FALSE(Scene().ShowScoreboard);
  // Nothing has happened to the channel, so there is no notice.
  EXPECT_FALSE(FView.Notice(0));
}

TEST_F(MatchViewTest, OnlyTheWelcomeOrARefusalCountBeforeTheWelcome) {
  // An empty name is sent as "Player 3" in the hello below.
  FView.Begin(3, "", 40000);
  // No channel yet: no hello to answer, no lines to take.
  EXPECT_TRUE(FView.OwnDeath(2).Send.empty());
  EXPECT_EQ(FView.Connected(0).Send, std::vector<std::string>{"hello 1 3 40000 Player 3\n"});
  // The hello goes out once, and a second Connected sends nothing.
  EXPECT_TRUE(FView.Connected(0).Send.empty());
  EXPECT_TRUE(Apply("ping 5").Send.empty());
  Apply("player 1 0 0 0 - Boris");
  Apply("welcome 1 4 Boris");  // another slot's
  EXPECT_FALSE(FView.Welcomed());
  EXPECT_TRUE(Scene().Rows.empty());
  // A death in that time is still told: the server reads it after the hello.
  EXPECT_EQ(FView.OwnDeath(0).Send, std::vector<std::string>{"died 0\n"});
  // Chat is held back until the welcome.
  EXPECT_TRUE(FView.Say(TSayLine{TChatTo::All, "hi"}).Send.empty());
  Apply("welcome 1 3 Player 3");
  EXPECT_TRUE(FView.Welcomed());
}

TEST_F(MatchViewTest, AnswersPingsAndSendsDeathsAndChat) {
  Join();
  // A ping is answered with its own number unchanged, here the largest 32-bit value.
  EXPECT_EQ(Apply("ping 4294967295").Send, std::vector<std::string>{"pong 4294967295\n"});
  EXPECT_TRUE(Apply("pong 7").Send.empty());
  EXPECT_EQ(FView.OwnDeath(3).Send, std::vector<std::string>{"died 3\n"});
  EXPECT_TRUE(FView.OwnDeath(11).Send.empty());  // no such slot: never sent
  EXPECT_EQ(FView.Say(TSayLine{TChatTo::Team, "на базу"}).Send, std::vector<std::string>{"chat team на базу\n"});
  // A text made only of spaces is not sent.
  EXPECT_TRUE(FView.Say(TSayLine{TChatTo::All, " "}).Send.empty());
}

TEST_F(MatchViewTest, TheClocksCountDownFromTheirLine) {
  Join();
  // The count runs from the line's own time, 1000 ms, not from zero. Long after, it stops at 0
  // rather than going below.
  Apply("round running 5 -2 0 600 90 default.map", 1000);
  EXPECT_EQ(Scene(1000).SecondsLeft, 90);
  EXPECT_EQ(Scene(2500).SecondsLeft, 89);  // 88.5 s shows as 89
  // Scores are kept as sent, negative ones too.
  EXPECT_EQ(Scene(2000).ScoreCT, -2);
  EXPECT_EQ(Scene(500000).SecondsLeft, 0);
  Apply("round running 5 2 0 0 0 default.map", 1000);
  EXPECT_EQ(Scene(1000).SecondsLeft, std::nullopt);  // no time limit

  // The over line puts its 5 s on the banner. At 11200 ms, 3.8 s are left and shown as 4, while
  // the running clock is unset.
  Apply("round over 7 4 0 600 5 default.map", 10000);
  const TMatchScene over = Scene(11200);
  ASSERT_TRUE(over.Banner);
  EXPECT_EQ(over.Banner->ScoreT, 7);
  EXPECT_EQ(over.Banner->ScoreCT, 4);
  EXPECT_EQ(over.Banner->SecondsLeft, 4);
  EXPECT_EQ(over.SecondsLeft, std::nullopt);
  EXPECT_EQ(Scene(99999).Banner->SecondsLeft, 0);
}

TEST_F(MatchViewTest, TheFeedKeepsTheLastFourForFiveSeconds) {
  Join();
  Apply("player 1 0 0 0 - Boris");
  Apply("player 2 0 0 0 - Vera");
  Apply("player 3 1 0 0 - Anna");
  Apply("kill 9 9", 0);      // before its slot is known: the default name, its own bullet
  Apply("kill 0 1", 100);    // nobody known
  Apply("kill 3 1", 200);    // ours
  Apply("kill 1 3", 300);    // on us
  Apply("kill 1 2", 400);    // a team-mate's
  Apply("kill 3 3", 500);    // our own bullet

  struct TShown {
    std::string Killer, Victim;
    bool OwnKill, OwnDeath, TeamKill;
  };
  // Six kills came and only the four newest show, oldest first. A kill on oneself counts both as
  // the own death and as a team kill.
  const std::vector<TShown> expected = {
      {"Anna", "Boris", true, false, false},
      {"Boris", "Anna", false, true, false},
      {"Boris", "Vera", false, false, true},
      {"Anna", "Anna", false, true, true},
  };
  const TMatchScene scene = Scene(500);
  ASSERT_EQ(scene.Feed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scene.Feed[i].Killer, expected[i].Killer);
    EXPECT_EQ(scene.Feed[i].Victim, expected[i].Victim);
    EXPECT_EQ(scene.Feed[i].OwnKill, expected[i].OwnKill);
    EXPECT_EQ(scene.Feed[i].OwnDeath, expected[i].OwnDeath);
    EXPECT_EQ(scene.Feed[i].TeamKill, expected[i].TeamKill);
  }
  // Each goes 5 s after it came.
  EXPECT_EQ(Scene(200 + FeedShownMs - 1).Feed.size(), 4u);
  // The entry from 200 ms leaves exactly FeedShownMs later. The last one, from 500 ms, leaves at
  // 500 + FeedShownMs and takes the feed to empty.
  EXPECT_EQ(Scene(200 + FeedShownMs).Feed.size(), 3u);
  EXPECT_EQ(Scene(500 + FeedShownMs).Feed.size(), 0u);

  // The first two, before they were pushed out.
  TMatchView early;
  early.Begin(3, "Anna", 40000);
  early.Connected(0);
  early.Apply(Line("welcome 1 3 Anna"), 0);
  early.Apply(Line("kill 9 9"), 0);
  early.Apply(Line("kill 0 1"), 0);
  const TMatchScene first = BuildScene(early, 0, false, FChat);
  ASSERT_EQ(first.Feed.size(), 2u);
  // Slot 9 has no player line, so it shows its default name, and killing itself marks a team kill.
  // Killer slot 0 is shown with an empty name and no team kill.
  EXPECT_EQ(first.Feed[0].Killer, "Player 9");
  EXPECT_TRUE(first.Feed[0].TeamKill);
  EXPECT_EQ(first.Feed[1].Killer, "");
  EXPECT_FALSE(first.Feed[1].TeamKill);
}

TEST_F(MatchViewTest, ChatShowsEightSecondsAndAFewAtOnce) {
  Join();
  Apply("player 1 0 0 0 - Boris");
  Apply("chat all 1 привет", 0);
  Apply("chat team 3 go go", 1000);
  TMatchScene scene = Scene(1000);
  ASSERT_EQ(scene.Chat.size(), 2u);
  // The sender's name comes from its player line. Slot 3's line is marked Own and named Anna from
  // the welcome.
  EXPECT_EQ(scene.Chat[0].From, "Boris");
  EXPECT_EQ(scene.Chat[0].Text, "привет");
  EXPECT_FALSE(scene.Chat[0].ToTeam);
  EXPECT_FALSE(scene.Chat[0].Own);
  EXPECT_EQ(scene.Chat[1].From, "Anna");
  EXPECT_TRUE(scene.Chat[1].ToTeam);
  EXPECT_TRUE(scene.Chat[1].Own);
  EXPECT_EQ(Scene(ChatShownMs - 1).Chat.size(), 2u);
  // The line from 0 ms leaves at ChatShownMs, and the one from 1000 ms leaves a second later.
  EXPECT_EQ(Scene(ChatShownMs).Chat.size(), 1u);
  EXPECT_EQ(Scene(1000 + ChatShownMs).Chat.size(), 0u);

  // Of twenty lines arriving at the same moment, only ChatMaxEntries stay, with the newest last.
  for (int i = 0; i < 20; ++i) Apply("chat all 1 m" + std::to_string(i), 20000);
  scene = Scene(20000);
  ASSERT_EQ(scene.Chat.size(), ChatMaxEntries);
  EXPECT_EQ(scene.Chat.back().Text, "m19");
}

// Without a channel the game plays on, and says so once for a while.
TEST_F(MatchViewTest, NoticesSayOnceWhatBecameOfTheChannel) {
  struct TCase {
    const char* Name;
    bool Welcome;
    const char* Line;  // the server's last line, or none
    bool Ends;         // then the connection ends
    TMatchNotice Expected;
  } cases[] = {
      {"no channel on the server", false, nullptr, true, TMatchNotice{}},
      {"the hello refused", false, "close refused not your slot", true, TMatchNotice{}},
      {"kicked", true, "close kicked bye", true,
       TMatchNotice{TMatchNoticeKind::Closed, TCloseCode::Kicked, TDeniedWhat::Chat, "bye"}},
      {"lost", true, nullptr, true, TMatchNotice{TMatchNoticeKind::Lost, TCloseCode::Refused, TDeniedWhat::Chat, ""}},
      {"a name denied", true, "denied name too soon", false,
       TMatchNotice{TMatchNoticeKind::Denied, TCloseCode::Refused, TDeniedWhat::Name, "too soon"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Join(c.Welcome);
    // Apply flags Close only for a close line; a denied line leaves the channel open.
    const bool closeLine = c.Line && std::string_view(c.Line).starts_with("close");
    if (c.Line) {
      EXPECT_EQ(Apply(c.Line, 1000).Close, closeLine);
    }
    if (c.Ends) {
      FView.Lost(1000);  // the socket's end, after any close line
      FView.Lost(3000);  // and its error
    }
    // The notice holds from 1000 ms for NoticeShownMs, and the second Lost at 3000 ms does not
    // move that window.
    EXPECT_EQ(FView.Notice(1000), c.Expected);
    EXPECT_EQ(FView.Notice(1000 + NoticeShownMs - 1), c.Expected);
    EXPECT_EQ(FView.Notice(1000 + NoticeShownMs), std::nullopt);
    // Only an ended connection clears Welcomed; a denial leaves it set.
    EXPECT_EQ(FView.Welcomed(), !c.Ends);
    // After its end nothing from the channel counts.
    EXPECT_EQ(Apply("ping 1", 9000).Send.empty(), c.Ends);
  }
}

// Begin after a loss clears rows, feed, chat, banner and notice, and the next Connected sends a
// hello for the new slot and name.
TEST_F(MatchViewTest, ANewGameForgetsTheLastOne) {
  Join();
  Apply("player 1 0 0 0 - Boris");
  Apply("kill 1 3");
  Apply("chat all 1 hi");
  Apply("round over 1 0 20 0 5 default.map");
  FView.Lost(0);
  FView.Begin(2, "Vera", 40001);
  const TMatchScene scene = Scene();
  EXPECT_EQ(scene.OwnSlot, 2);
  EXPECT_TRUE(scene.Rows.empty());
  EXPECT_TRUE(scene.Feed.empty());
  EXPECT_TRUE(scene.Chat.empty());
  EXPECT_FALSE(scene.Banner);
  EXPECT_FALSE(FView.Notice(0));
  EXPECT_EQ(FView.Connected(0).Send, std::vector<std::string>{"hello 1 2 40001 Vera\n"});
}

TEST_F(MatchViewTest, TheLineBeingTypedIsInTheScene) {
  Join();
  // When the chat is opened to the team, the typed text shows with TypingToTeam set.
  FChat.Key(TChatKey::OpenTeam);
  FChat.Key(TChatKey::Other, "ура");
  const TMatchScene scene = Scene();
  EXPECT_EQ(scene.Typing, "ура");
  EXPECT_TRUE(scene.TypingToTeam);
}

}  // namespace
