// A bot's client without its socket: the handshake, the keys reaching the
// world as a person's would, the lines it sends, and the ways it fails.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bots/core/BotBrain.h"
#include "bots/core/BotClient.h"
#include "bots/core/TeamBalance.h"
#include "world/Bases.h"
#include "world/MapLoader.h"
#include "world/Ticks.h"
#include "protocol/Messages.h"
#include "protocol/StateLine.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"

namespace {

// Keys from a list, one entry per tick, then none.
class TKeyList : public TKeySource {
public:
  explicit TKeyList(std::vector<TPlayerInput> keys) : FKeys(std::move(keys)) {}
  void MapLoaded(std::shared_ptr<const TMapNav> nav) override { FMap = nav != nullptr; }
  TPlayerInput Think(const TWorld&) override { return FAt < FKeys.size() ? FKeys[FAt++] : TPlayerInput{}; }
  bool FMap = false;

private:
  std::vector<TPlayerInput> FKeys;
  size_t FAt = 0;
};

// What the bot says: its state lines.
struct TSaid : TClientLink {
  void SendRelay(std::string_view message) override { Line = message; }
  std::string Line;
};

class BotClient : public testing::Test {
protected:
  TBotClient& Make(std::optional<int> team, std::vector<TPlayerInput> keys = {}) {
    auto source = std::make_unique<TKeyList>(std::move(keys));
    FKeys = source.get();
    FClient = std::make_unique<TBotClient>(FLibrary, content::MapsDir().parent_path(), std::move(source), team, FSaid);
    return *FClient;
  }
  // The state line one tick sends, if any.
  std::optional<std::string> Tick() {
    FSaid.Line.clear();
    FClient->Tick();
    if (FSaid.Line.empty()) return std::nullopt;
    return FSaid.Line;
  }
  TStateLine TickLine() {
    const auto text = Tick();
    EXPECT_TRUE(text);
    const auto line = ParseStateLine(text.value_or(""));
    EXPECT_TRUE(line);
    return line.value_or(TStateLine{});
  }

  TSaid FSaid;
  TNavLibrary FLibrary;
  std::unique_ptr<TBotClient> FClient;
  TKeyList* FKeys = nullptr;
};

TEST_F(BotClient, JoinsAndItsKeysActAsAPlayersWould) {
  TPlayerInput left, leftFiring, none;
  left.Left = 1;
  leftFiring.Left = leftFiring.Fire = 1;
  TBotClient& bot = Make(1, {left, leftFiring, leftFiring, none});
  EXPECT_FALSE(Tick()) << "no line before the handshake";
  bot.OnMessage(BuildHandshake(4, "default.map", 2));
  ASSERT_EQ(bot.Phase(), TBotPhase::Playing);
  EXPECT_TRUE(FKeys->FMap);
  EXPECT_EQ(bot.World().FAmmo, FullAmmo);

  // From the CounterTerrorists' corner: a step left, then two more firing,
  // then the release clears the firing flag.
  const int32_t xs[] = {720, 710, 700, 700};
  const int32_t firing[] = {0, 1, 1, 0};
  for (int t = 0; t < 4; ++t) {
    const TStateLine line = TickLine();
    EXPECT_EQ(line.Slot, 4);
    EXPECT_EQ(line.X, xs[t]) << "tick " << t;
    EXPECT_EQ(line.Dir, DirLeft);
    EXPECT_EQ(line.Team, 1);
    EXPECT_EQ(line.Firing, firing[t]) << "tick " << t;
    EXPECT_EQ(line.Health, 100);
  }
  EXPECT_EQ(bot.World().FAmmo, FullAmmo - 2);
  EXPECT_EQ(bot.LeaveLine(), "f/4/");

  // Another player's firing line makes a bullet here as in any client, and
  // a dead bot is back home within the half-second timer's beat.
  bot.OnMessage(BuildStateLine(TStateLine{2, 500, 530, DirRight, 0, 0, 1, 100}));
  EXPECT_EQ(bot.World().Players[2].X, 500);
  bot.World().LocalPlayer().Health = 0;
  for (int t = 0; t < TicksPerHalfSecond; ++t) TickLine();
  EXPECT_EQ(bot.World().LocalPlayer().Health, FullHealth);
  EXPECT_EQ(bot.World().LocalPlayer().X, 730);
}

TEST_F(BotClient, BuysOnlyInsideItsBase) {
  TPlayerInput buy;
  buy.Buy = 1;
  TBotClient& bot = Make(0, {buy, buy});
  bot.OnMessage(BuildHandshake(1, "default.map", 1));
  bot.World().FAmmo = 3;
  TickLine();
  EXPECT_EQ(bot.World().FAmmo, FullAmmo);
  bot.World().FAmmo = 3;
  bot.World().LocalPlayer().X = 300;
  TickLine();
  EXPECT_EQ(bot.World().FAmmo, 3);
}

// --team auto: it holds the handshake while it listens, then joins the side
// it is given, placed as the handshake places a player of that side.
TEST_F(BotClient, ListensBeforeItChoosesItsTeam) {
  TBotClient& bot = Make(std::nullopt);
  bot.OnMessage(BuildHandshake(3, "canyon.map", 3));
  EXPECT_EQ(bot.Phase(), TBotPhase::ChoosingTeam);
  EXPECT_EQ(bot.Slot(), 3);
  EXPECT_FALSE(Tick()) << "silent while it listens";
  bot.OnMessage(BuildStateLine(TStateLine{1, 0, 0, DirRight, 0, 0, 0, 100}));
  bot.OnMessage(BuildStateLine(TStateLine{2, 730, 530, DirLeft, 0, 1, 0, 100}));
  bot.OnMessage(BuildStateLine(TStateLine{5, 100, 0, DirLeft, 0, 1, 0, 100}));
  EXPECT_EQ(bot.TeamsHeard(), (std::array<int, 2>{1, 2}));
  EXPECT_EQ(bot.LeaveLine(), "f/3/") << "it holds a slot all the same";

  bot.ChooseTeam(0);
  ASSERT_EQ(bot.Phase(), TBotPhase::Playing);
  EXPECT_EQ(bot.World().FMapName, "canyon.map");
  EXPECT_EQ(bot.World().LocalPlayer().Team, 0);
  EXPECT_EQ(TickLine().Slot, 3);
}

TEST_F(BotClient, FailsCleanlyWithNoSlotOrNoMap) {
  TBotClient& full = Make(0);
  full.OnMessage(BuildHandshake(0, "default.map", 10));
  EXPECT_EQ(full.Phase(), TBotPhase::Refused);
  EXPECT_FALSE(Tick());
  EXPECT_EQ(full.LeaveLine(), "");

  TBotClient& lost = Make(1);
  lost.OnMessage(BuildHandshake(2, "nowhere.map", 2));
  EXPECT_EQ(lost.Phase(), TBotPhase::NoMap);
  EXPECT_FALSE(Tick());
  EXPECT_EQ(lost.LeaveLine(), "f/2/");

  // A name that would leave the maps folder is no map either.
  TBotClient& sly = Make(1);
  sly.OnMessage(BuildHandshake(2, "../maps/default.map", 2));
  EXPECT_EQ(sly.Phase(), TBotPhase::NoMap);
}

// Other clients' lines may hold anything the parser lets through: the bot
// plays on by the rules.
TEST_F(BotClient, WildLinesFromOthersDoNotUpsetIt) {
  FClient = std::make_unique<TBotClient>(FLibrary, content::MapsDir().parent_path(), std::make_unique<TBotBrain>(3), 0,
                                         FSaid);
  TBotClient& bot = *FClient;
  bot.OnMessage(BuildHandshake(1, "factory.map", 4));
  const TStateLine wild[] = {
      {2, INT32_MAX, INT32_MIN, 9, 7, 1, 1, 255},
      {3, INT32_MIN, INT32_MAX, 2, 0, 300, 1, 100},
      {4, 30, 10, -5, 1, 1, 1, 4},
  };
  for (int t = 0; t < 300; ++t) {
    for (const TStateLine& w : wild) bot.OnMessage(BuildStateLine(w));
    const TStateLine line = TickLine();
    ASSERT_TRUE(line.X % 10 == 0 && line.Y % 10 == 0 && line.X >= 0 && line.X <= 730 && line.Y >= 0 &&
                line.Y <= 590)
        << BuildStateLine(line);
  }
}

// A round names another map: the world takes the new one whole, the brain
// finds its way about it from the base the round starts at, closing on its
// goal each tick as on any map. A map that does not load changes nothing.
TEST_F(BotClient, PlaysARoundsMapOrKeepsItsOwn) {
  TTempDir dir;
  std::filesystem::copy(content::MapsDir(), dir / "maps");
  std::string broken = ReadFile(content::MapsDir() / "canyon.map");
  broken[broken.find('\n') + 5] = '#';
  WriteFile(dir / "maps" / "broken.map", broken);
  auto brain = std::make_unique<TBotBrain>(2);
  const TBotBrain& thinks = *brain;
  FClient = std::make_unique<TBotClient>(FLibrary, dir.Path(), std::move(brain), 0, FSaid);
  TBotClient& bot = *FClient;
  bot.OnMessage(BuildHandshake(1, "default.map", 1));
  bot.BeginMatch("Аня", 40000);
  bot.MatchConnected(0);
  bot.MatchReceived("welcome 1 1 Аня\n", 0);
  for (int t = 0; t < 100; ++t) TickLine();
  bot.World().FMoney = 7;
  const auto round = [&bot](const std::string& map) {
    return bot.MatchReceived("round running 0 0 0 0 0 " + map + "\n", 0);
  };

  const auto text = bot.World().FMapText;
  const struct {
    std::string Map;
    std::string Refusal;
  } refused[] = {
      {"nowhere.map", "not in " + (dir / "maps").string()},
      {"broken.map", "'#' is not a valid integer value"},
  };
  for (const auto& r : refused) {
    const TMatchNews news = round(r.Map);
    ASSERT_TRUE(news.MapRefused) << r.Map;
    EXPECT_EQ(news.MapRefused->Reason, r.Refusal);
    EXPECT_FALSE(news.RoundStarted);
    EXPECT_EQ(bot.World().FMapName, "default.map");
    EXPECT_TRUE(bot.World().FMapText == text) << r.Map << " left a mark";
  }

  const TMatchNews switched = round("canyon.map");
  ASSERT_TRUE(switched.MapSwitched);
  ASSERT_TRUE(switched.RoundStarted);
  TWorld canyon;
  LoadMap(canyon, dir / "maps" / "canyon.map");
  const TWorld& world = bot.World();
  EXPECT_EQ(world.FMapName, "canyon.map");
  EXPECT_TRUE(world.FMapText == canyon.FMapText && world.FObjects == canyon.FObjects);
  int differ = 0;
  for (int y = 0; y < TGrid::Rows; ++y)
    for (int x = 0; x < TGrid::Columns; ++x)
      differ += world.FPassable.At(y, x) != canyon.FPassable.At(y, x) ||
                world.FLadder.At(y, x) != canyon.FLadder.At(y, x);
  EXPECT_EQ(differ, 0);

  const TPoint home = RespawnPlace(TeamTerrorists);
  EXPECT_EQ(world.LocalPlayer().X, home.X);
  EXPECT_EQ(world.LocalPlayer().Y, home.Y);
  EXPECT_EQ(world.LocalPlayer().Health, FullHealth);
  EXPECT_EQ(world.FAmmo, FullAmmo);
  EXPECT_EQ(world.FMoney, 0);

  const TDistanceField* goal = nullptr;
  uint16_t ticks = 0;
  int regressions = 0;
  for (int t = 0; t < 60 * TicksPerSecond; ++t) {
    TickLine();
    if (thinks.Goal() == goal && ticks > 0 && thinks.GoalTicks() != ticks - 1) ++regressions;
    goal = thinks.Goal();
    ticks = thinks.GoalTicks();
    ASSERT_NE(goal, nullptr) << "no goal at tick " << t;
  }
  EXPECT_EQ(regressions, 0);
}

TEST(TeamBalance, EachBotGoesToTheSmallerSide) {
  struct TCase {
    std::array<int, 2> Heard;
    int Count;
    std::vector<int> Teams;
  };
  const TCase cases[] = {
      {{0, 0}, 4, {0, 1, 0, 1}},
      {{1, 0}, 3, {1, 0, 1}},
      {{0, 3}, 2, {0, 0}},
      {{2, 1}, 1, {1}},
      {{5, 5}, 0, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(BalanceTeams(c.Heard, c.Count), c.Teams);
}

}  // namespace
