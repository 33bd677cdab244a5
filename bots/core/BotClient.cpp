/*
 * Drives one bot through its connection's phases. Server messages move it from Connecting to
 * ChoosingTeam or Refused. Once a team is known, Join moves it to Playing or NoMap. While Playing,
 * NavigateMap hands the brain the shared navigation for the handshake's map, and a match-channel
 * map switch does the same for the new map. Each Tick asks the brain for keys only while Playing
 * and otherwise feeds the core empty input.
 */
#include "bots/core/BotClient.h"

#include "world/Presence.h"
#include "world/Ticks.h"

namespace {

TGameClientSetup BotSetup(std::filesystem::path baseDir) {
  TGameClientSetup setup;
  setup.DataDir = std::move(baseDir);
  setup.FaceTheField = false;
  return setup;
}

}  // namespace

TBotClient::TBotClient(TNavLibrary& library, std::filesystem::path baseDir, std::unique_ptr<TKeySource> keys,
                       std::optional<int> team, TClientLink& link)
    : FLibrary(library), FCore(BotSetup(std::move(baseDir)), link), FKeys(std::move(keys)) {
  if (team) {
    FTeam = TeamOf(*team);
    FCore.ChooseTeam(*FTeam);
  }
}

void TBotClient::OnMessage(std::string_view message) {
  // Refused and NoMap are final: later messages are dropped, and Tick stops running the core as
  // well.
  if (FPhase == TBotPhase::Refused || FPhase == TBotPhase::NoMap) return;
  switch (FCore.Receive(message)) {
    case TReceived::Refused: FPhase = TBotPhase::Refused; break;
    case TReceived::Handshake:
      FPhase = TBotPhase::ChoosingTeam;
      // A team given at construction joins at once; otherwise the bot waits in ChoosingTeam until
      // ChooseTeam is called.
      if (FTeam) Join();
      break;
    case TReceived::Other: break;
  }
}

void TBotClient::ChooseTeam(int team) {
  if (FPhase != TBotPhase::ChoosingTeam) return;
  FTeam = TeamOf(team);
  FCore.ChooseTeam(*FTeam);
  Join();
}

void TBotClient::Join() {
  // The core applied the handshake with the team; a bot plays the map only
  // when it loads whole.
  if (FCore.TakeMap(FCore.World().FMapName)) {
    FPhase = TBotPhase::NoMap;
    return;
  }
  FPhase = TBotPhase::Playing;
  NavigateMap();
}

void TBotClient::NavigateMap() {
  const TWorld& world = FCore.World();
  FKeys->MapLoaded(FLibrary.For(world.FMapName, world.Map()));
}

TMatchNews TBotClient::MatchReceived(std::string_view bytes, int64_t nowMs) {
  const TMatchNews news = FCore.MatchReceived(bytes, nowMs);
  if (news.MapSwitched) NavigateMap();
  return news;
}

void TBotClient::Tick() {
  if (FPhase != TBotPhase::Playing && FPhase != TBotPhase::ChoosingTeam) return;
  if (FPhase == TBotPhase::Playing) FLastKeys = FKeys->Think(FCore.World());
  FCore.Tick(FPhase == TBotPhase::Playing ? FLastKeys : TPlayerInput{});
  // This is checked after the core's tick, so the half-second beat follows a tick whose number
  // divides evenly by TicksPerHalfSecond.
  if (FCore.World().FTick % TicksPerHalfSecond == 0) FCore.HalfSecond();
}

int TBotClient::Slot() const {
  const auto& handshake = FCore.Handshake();
  return handshake ? handshake->Slot : 0;
}

std::string TBotClient::MapName() const {
  const auto& handshake = FCore.Handshake();
  return handshake ? handshake->MapName : std::string();
}

std::string TBotClient::LeaveLine() const {
  if (Slot() == 0) return {};
  return FCore.LeaveLine();
}

std::array<int, 2> TBotClient::TeamsHeard() const {
  const TWorld& world = FCore.World();
  std::array<int, 2> teams{};
  for (int j = 1; j <= MaxSlot; ++j) {
    if (!IsOtherInGame(world, j)) continue;
    ++teams[world.Players[j].Team == 1 ? 1 : 0];
  }
  return teams;
}
