// The match channel as the client core plays it: a new round brings the own
// player home, on the round's map when that map loads whole; a map that
// does not is named once and the old one stays; the own death is reported.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameclient/GameClient.h"
#include "platform/Cp1251.h"
#include "protocol/Messages.h"
#include "tests/support/Files.h"
#include "tests/support/MapBuilder.h"
#include "world/Bases.h"

namespace {

struct TSaid : TClientLink {
  void SendMatch(std::string_view line) override { Lines.emplace_back(line); }
  void CloseMatch() override { ++Closes; }
  std::vector<std::string> Lines;
  int Closes = 0;
};

// Counts the terrain pictures finished, so a map half drawn would show.
struct TCountingPicture : TMapPicture {
  explicit TCountingPicture(int& finished) : FFinished(finished) {}
  void DrawTile(int, int, int) override { ++FTiles; }
  void Finish() override { FFinished += FTiles == MapRows * MapColumns; }
  int& FFinished;
  int FTiles = 0;
};

// Slot 1, a Terrorist, on default.map (a floor at row 30); other.map has its
// floor at row 20; broken.map has a letter where a digit belongs. The channel
// is welcomed, and the player has walked out of its base.
class Rounds : public testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(FDir / "maps");
    WriteFile(FDir / "maps" / "default.map", TMapBuilder().Rows(30, 30, '5').Text());
    WriteFile(FDir / "maps" / "other.map", TMapBuilder().Rows(20, 20, '5').Text());
    WriteFile(FDir / "maps" / "third.map", TMapBuilder().Rows(25, 25, '5').Text());
    WriteFile(FDir / "maps" / "broken.map", TMapBuilder().Rows(20, 20, '5').Cell(3, 3, 'x').Text());
    TGameClientSetup setup;
    setup.DataDir = FDir.Path();
    setup.MapPicture = [this] { return std::make_unique<TCountingPicture>(FPictures); };
    FClient = std::make_unique<TGameClient>(setup, FSaid);
    FClient->ChooseTeam(TeamTerrorists);
    FClient->Receive(BuildHandshake(1, "default.map", 1));
    FClient->LoadAnnouncedMap();
    FClient->BeginMatch("Anna", 40000);
    FClient->MatchConnected(0);
    Feed("welcome 1 1 Anna");
    FSaid.Lines.clear();
    FPictures = 0;
    Walk();
  }
  TMatchNews Feed(const std::string& lines) { return FClient->MatchReceived(lines + "\n", 0); }
  void Walk() {
    FClient->World().LocalPlayer() = TPlayerState{300, 520, DirRight, 0, 0, 0, 60};
  }
  bool Home() const {
    const TPlayerState& me = FClient->World().LocalPlayer();
    return InsideBase(TeamTerrorists, me.X, me.Y) && me.Health == FullHealth;
  }
  // Whether the world stands on map `floorRow`'s floor: the solid row.
  bool FloorAt(int row) const { return FClient->World().FPassable.At(row * CellSize - 10, 300) == 0; }

  TTempDir FDir;
  TSaid FSaid;
  int FPictures = 0;
  std::unique_ptr<TGameClient> FClient;
};

TEST_F(Rounds, ANewRoundBringsThePlayerHomeOnceOnItsMap) {
  const struct {
    const char* Line;
    bool Started, Switched;
    const char* Map;  // the world's map after it
  } steps[] = {
      {"round running 0 0 20 0 0 default.map", false, false, "default.map"},  // the round under way at the welcome
      {"round running 3 0 20 0 0 default.map", false, false, "default.map"},
      {"round over 20 4 20 0 5 default.map", false, false, "default.map"},
      {"round over 20 4 20 0 4 other.map", false, false, "default.map"},  // the host chose; nobody moves yet
      {"round running 0 0 20 0 0 other.map", true, true, "other.map"},
      {"round running 0 1 20 0 0 other.map", false, false, "other.map"},
      {"round running 0 0 20 0 0 third.map", true, true, "third.map"},  // a restart without an end seen
      {"round over 0 0 20 0 5 third.map", false, false, "third.map"},
      {"round running 0 0 20 0 0 third.map", true, false, "third.map"},
      {"round running 0 0 20 0 0 third.map", false, false, "third.map"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Line);
    const int pictures = FPictures;
    const TMatchNews news = Feed(step.Line);
    EXPECT_EQ(news.RoundStarted, step.Started);
    EXPECT_EQ(news.MapSwitched, step.Switched);
    EXPECT_FALSE(news.MapRefused);
    EXPECT_EQ(Home(), step.Started);
    EXPECT_EQ(FClient->World().FMapName, step.Map);
    EXPECT_EQ(FPictures - pictures, step.Switched ? 1 : 0);
    Walk();
  }
  EXPECT_TRUE(FloorAt(25));
  EXPECT_FALSE(FloorAt(20)) << "the grids are the new map's alone";
  EXPECT_TRUE(FSaid.Lines.empty());
}

TEST_F(Rounds, AMapThatCannotBeTakenIsNamedOnceAndTheOldOneStays) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::optional<TMapRefused> Refused;  // after the first line
    bool Home;                           // after the last
  } cases[] = {
      {"broken", {"round running 0 0 0 0 0 broken.map", "round running 0 0 0 0 0 broken.map"},
       TMapRefused{"broken.map", "'x' is not a valid integer value", false}, false},
      {"missing, after a round's end",
       {"round over 0 0 0 0 5 nowhere.map", "round running 0 0 0 0 0 nowhere.map",
        "round running 0 0 0 0 0 nowhere.map"},
       std::nullopt, true},
      {"a name code page 1251 cannot spell", {"round running 0 0 0 0 0 地图.map"},
       TMapRefused{"地图.map", "a name code page 1251 cannot spell", false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    std::vector<TMatchNews> news;
    for (const std::string& line : c.Lines) news.push_back(Feed(line));
    EXPECT_EQ(news[0].MapRefused, c.Refused);
    for (std::size_t i = 1; i < news.size(); ++i) {
      const bool first = c.Refused ? false : i == 1;  // an "over" line tries nothing
      EXPECT_EQ(news[i].MapRefused.has_value(), first) << i;
    }
    EXPECT_EQ(Home(), c.Home);
    EXPECT_EQ(FClient->World().FMapName, "default.map");
    EXPECT_TRUE(FloorAt(30));
    EXPECT_EQ(FPictures, 0) << "nothing of a refused map is drawn";
  }
  SetUp();
  const TMatchNews missing = Feed("round running 0 0 0 0 0 nowhere.map");
  ASSERT_TRUE(missing.MapRefused);
  EXPECT_TRUE(missing.MapRefused->Missing);
  EXPECT_EQ(missing.MapRefused->Reason, "not in " + (FDir / "maps").string());
  ASSERT_TRUE(FClient->TakeMap("../maps/other.map"));
  EXPECT_EQ(FClient->TakeMap("../maps/other.map")->Reason, "not a bare file name");
  // Another map named since: the refused one is tried again.
  Feed("round running 0 0 0 0 0 other.map");
  EXPECT_TRUE(Feed("round running 0 0 0 0 0 nowhere.map").MapRefused);
}

TEST_F(Rounds, BeforeTheWelcomeARoundIsNoRound) {
  FClient->BeginMatch("Anna", 40000);
  FClient->MatchConnected(0);
  Feed("round over 0 0 0 0 5 other.map");
  EXPECT_EQ(Feed("round running 0 0 0 0 0 other.map"), TMatchNews{});
  EXPECT_EQ(FClient->World().FMapName, "default.map");
}

// Twenty bullets of slot 2 in the own player's box: it dies in the next
// tick, which reports it once on the channel, naming slot 2.
TEST_F(Rounds, TheOwnDeathIsReportedOnceWithItsKiller) {
  FClient->World().LocalPlayer().Health = FullHealth;
  for (int i = 0; i < FullHealth / HitDamage; ++i)
    FClient->Receive(BuildStateLine(TStateLine{2, 260, 520, DirRight, 0, 1, 1, 100}));
  FClient->Tick();
  EXPECT_EQ(FClient->World().LocalPlayer().Health, 0);
  EXPECT_EQ(FSaid.Lines, std::vector<std::string>{"died 2\n"});
  FClient->Tick();
  FClient->HalfSecond();
  EXPECT_EQ(FSaid.Lines.size(), 1u);
}

TEST_F(Rounds, TheServersCloseOrAnEndlessLineEndsTheChannel) {
  Feed("ping 5\nclose kicked bye\nping 6");
  EXPECT_EQ(FSaid.Lines, std::vector<std::string>{"pong 5\n"});
  EXPECT_EQ(FSaid.Closes, 1);
  ASSERT_TRUE(FClient->Match().Closed());
  EXPECT_EQ(FClient->Match().Closed()->Reason, "bye");

  SetUp();
  const TMatchNews news = FClient->MatchReceived(std::string(MatchLineMax + 1, 'a'), 0);
  EXPECT_TRUE(news.Overlong);
  EXPECT_TRUE(FClient->Match().Notice(0));
  EXPECT_FALSE(FClient->Match().Welcomed());
  EXPECT_EQ(FClient->MatchReceived("\nping 1\n", 0), TMatchNews{});
  EXPECT_TRUE(FSaid.Lines.empty());
}

}  // namespace
