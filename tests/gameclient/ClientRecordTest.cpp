// A recorded game of one client driven as the game window drives it (keys
// between ticks, its own half-second beat, every relayed line, a match
// channel with pings and rounds on another map and on a missing one)
// against five bots: every state line, match line and event it says or
// notes folded into one fingerprint. The figures were recorded before the
// window and the bots shared this core; a change that was not meant to
// change play shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bots/core/BotBrain.h"
#include "bots/core/BotClient.h"
#include "bots/core/NavLibrary.h"
#include "gameclient/GameClient.h"
#include "platform/Cp1251.h"
#include "protocol/MatchLines.h"
#include "protocol/Messages.h"
#include "tests/support/Fingerprint.h"
#include "tests/support/GameContent.h"

namespace {

constexpr int RecordTicks = 3000;  // five minutes of play

// The window's keys: a fixed sequence, three chances a tick.
struct TRandom {
  uint32_t State = 12345;
  uint32_t Next(uint32_t n) {
    State = State * 1103515245u + 12345u;
    return (State >> 16) % n;
  }
};

class TPrintedLink : public TClientLink {
public:
  explicit TPrintedLink(TFingerprint& print) : FPrint(print) {}
  void SendRelay(std::string_view message) override {
    FPrint.Add(std::string(message));
    Line = message;
  }
  void SendMatch(std::string_view line) override { FPrint.Add("match>" + std::string(line)); }
  std::string Line;  // the last state line

private:
  TFingerprint& FPrint;
};

// The events noted since the last look, as a sound reads them.
void PrintEvents(TFingerprint& print, TEventCursor& cursor, const TGameClient& client) {
  for (const TGameEvent& e : cursor.Take(client.Events()))
    print.Add("event " + std::to_string(int(e.Kind)) + " " + std::to_string(e.Slot) + " " + std::to_string(e.X) +
              " " + std::to_string(e.Y) + " " + std::to_string(e.Shooter));
}

// Round lines and pings as the server sends them.
std::string Round(TRoundState state, int scoreT, const std::string& map) {
  return BuildMatchLine(TRoundLine{state, scoreT, 3, 20, 0, state == TRoundState::Over ? 5 : 0, map});
}

uint64_t Record(const std::string& map) {
  TFingerprint print;
  const auto dataDir = content::MapsDir().parent_path();
  TPrintedLink link(print);
  TEventCursor cursor;
  TGameClientSetup setup;
  setup.DataDir = dataDir;
  TGameClient me(setup, link);
  const auto events = [&] { PrintEvents(print, cursor, me); };
  const auto match = [&](const std::string& line) {
    me.MatchReceived(line, 0);
    events();
  };

  me.ChooseTeam(0);
  me.Connecting();
  me.Receive(BuildHandshake(1, map, 1));
  me.LoadAnnouncedMap();
  events();
  me.BeginMatch("Anna", 40000);
  me.MatchConnected(0);
  match(BuildMatchLine(TWelcomeLine{MatchVersion, 1, "Anna"}));
  match(BuildMatchLine(TRoundLine{TRoundState::Running, 0, 0, 20, 0, 0, Cp1251ToUtf8(map)}));

  TNavLibrary library;
  std::vector<std::unique_ptr<TPrintedLink>> botSays;
  TFingerprint ignored;
  std::vector<std::unique_ptr<TBotClient>> bots;
  for (int i = 0; i < 5; ++i) {
    botSays.push_back(std::make_unique<TPrintedLink>(ignored));
    auto bot = std::make_unique<TBotClient>(library, dataDir, std::make_unique<TBotBrain>(1 + i % 3), (i + 1) % 2,
                                            *botSays.back());
    bot->OnMessage(BuildHandshake(2 + i, map, 2 + i));
    bots.push_back(std::move(bot));
  }

  TRandom random;
  TPlayerInput held;
  uint8_t TPlayerInput::*const keys[] = {&TPlayerInput::Left, &TPlayerInput::Right, &TPlayerInput::Up,
                                          &TPlayerInput::Down, &TPlayerInput::Fire};
  for (int tick = 0; tick < RecordTicks; ++tick) {
    // Keys between ticks, one event at a time, as a person presses them.
    for (int k = 0; k < 3; ++k) {
      const uint32_t r = random.Next(20);
      TPlayerInput input = held;
      if (r < 5) {
        held.*keys[r] = !(held.*keys[r]);
        input = held;
      } else if (r == 5) {
        input.Jump = 1;
      } else if (r == 6) {
        input.Buy = 1;
      }
      me.TakeInput(input);
      events();
    }
    me.Tick();
    events();
    if (tick % 5 == 3) {
      me.HalfSecond();
      events();
    }
    for (auto& bot : bots) bot->OnMessage(link.Line);
    std::vector<std::string> lines;
    for (size_t i = 0; i < bots.size(); ++i) {
      botSays[i]->Line.clear();
      bots[i]->Tick();
      lines.push_back(botSays[i]->Line);
    }
    for (size_t from = 0; from < bots.size(); ++from) {
      if (lines[from].empty()) continue;
      for (size_t to = 0; to < bots.size(); ++to)
        if (to != from) bots[to]->OnMessage(lines[from]);
      me.Receive(lines[from]);
      events();
    }
    if (tick % 50 == 7) match(BuildMatchLine(TPingLine{uint32_t(tick)}));
    if (tick == 1500) match(Round(TRoundState::Over, 20, Cp1251ToUtf8(map)));
    if (tick == 1550) match(Round(TRoundState::Running, 0, "default.map"));
    if (tick == 2500) match(Round(TRoundState::Over, 20, "default.map"));
    if (tick == 2550) match(Round(TRoundState::Running, 0, "missing.map"));
  }
  return print.Value();
}

class ClientRecord : public testing::TestWithParam<std::string> {};

TEST_P(ClientRecord, LinesAndEventsAreAsRecorded) {
  const std::map<std::string, uint64_t> recorded = {
      {"canyon.map", 1326655828352128200ull},
      {"default.map", 3503563719150085450ull},
      {"factory.map", 2213885790307176117ull},
  };
  const uint64_t now = Record(GetParam());
  const auto it = recorded.find(GetParam());
  ASSERT_NE(it, recorded.end()) << "no record for a new map: its fingerprint is " << now;
  EXPECT_EQ(now, it->second) << "the game went otherwise; its fingerprint is now " << now;
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, ClientRecord, testing::ValuesIn(content::ShippedMaps()),
                         [](const auto& info) { return content::MapTestName(info.param); });

}  // namespace
