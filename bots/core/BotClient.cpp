#include "bots/core/BotClient.h"

#include "world/GameTick.h"
#include "world/Keyboard.h"
#include "world/MapLoader.h"
#include "world/Presence.h"
#include "world/Round.h"
#include "world/ServerMessages.h"
#include "world/Ticks.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "protocol/Messages.h"

namespace {

constexpr uint8_t BuyKey = 98;  // "b" in code page 1251

}  // namespace

TBotClient::TBotClient(TNavLibrary& library, std::filesystem::path baseDir, std::unique_ptr<TKeySource> keys,
                       std::optional<int> team)
    : FLibrary(library), FDataDir(std::move(baseDir)), FWorld(std::make_unique<TWorld>()), FKeys(std::move(keys)) {
  if (team) {
    FTeam = TeamOf(*team);
    ::ChooseTeam(*FWorld, *FTeam);
  }
}

void TBotClient::OnMessage(std::string_view message) {
  if (FPhase == TBotPhase::Refused || FPhase == TBotPhase::NoMap) return;
  if (KindOfServerMessage(message) == TMessageKind::Handshake) {
    // Only the first handshake counts: a server sends one per connection.
    if (FPhase != TBotPhase::Connecting) return;
    const auto handshake = ParseHandshake(message);
    if (!handshake) return;
    if (handshake->Slot == 0) {
      FPhase = TBotPhase::Refused;
      return;
    }
    FHandshake = *handshake;
    FPhase = TBotPhase::ChoosingTeam;
    if (FTeam) Join();
    return;
  }
  ApplyServerMessage(*FWorld, message);
}

void TBotClient::ChooseTeam(int team) {
  if (FPhase != TBotPhase::ChoosingTeam) return;
  FTeam = TeamOf(team);
  ::ChooseTeam(*FWorld, *FTeam);
  Join();
}

void TBotClient::Join() {
  // The handshake applied as the lobby applies it, with the team now known.
  ApplyHandshake(*FWorld, FHandshake);
  FPhase = LoadMapNamed(FWorld->FMapName).empty() ? TBotPhase::Playing : TBotPhase::NoMap;
}

std::string TBotClient::LoadMapNamed(const std::string& mapName) {
  // The handshake's name has passed this test already; a round's is checked
  // here, as it is about to be joined to our maps folder.
  if (!IsBareFileName(mapName)) return "not a bare file name";
  const auto path = AnnouncedMapFile(mapName, FDataDir);
  if (!path) return "not in " + (FDataDir / "maps").string();
  // The loader keeps what it filled before an error and never clears the
  // grids, so a map is loaded apart and taken only whole.
  auto loaded = std::make_unique<TWorld>();
  try {
    LoadMap(*loaded, *path);
  } catch (const EDorvexError& error) {
    return error.what();
  }
  TWorld& world = *FWorld;
  world.FMapName = mapName;
  world.FMapText = loaded->FMapText;
  world.FObjects = loaded->FObjects;
  world.FPassable = std::move(loaded->FPassable);
  world.FLadder = std::move(loaded->FLadder);
  FKeys->MapLoaded(FLibrary.For(mapName, world.Map()));
  return {};
}

std::string TBotClient::SwitchMap(const std::string& mapName) {
  if (FPhase != TBotPhase::Playing) return "not playing";
  return LoadMapNamed(mapName);
}

void TBotClient::StartRound() {
  if (FPhase == TBotPhase::Playing) ::StartRound(*FWorld);
}

void TBotClient::PressKeys(const TBotKeys& keys) {
  TWorld& world = *FWorld;
  // Key-ups first: Enter's clears the firing flag the next line carries.
  const std::pair<uint8_t TBotKeys::*, uint16_t> held[] = {
      {&TBotKeys::Up, VkUp}, {&TBotKeys::Down, VkDown}, {&TBotKeys::Right, VkRight},
      {&TBotKeys::Left, VkLeft}, {&TBotKeys::Fire, VkEnter}};
  for (const auto& [key, code] : held)
    if (FHeld.*key && !(keys.*key)) KeyUp(world, code);
  for (const auto& [key, code] : held)
    if (!(FHeld.*key) && keys.*key) KeyDown(world, code);
  if (keys.Jump) KeyDown(world, VkSpace);
  if (keys.Buy) KeyPress(world, BuyKey);
  FHeld = keys;
}

std::optional<std::string> TBotClient::Tick() {
  if (FPhase != TBotPhase::Playing && FPhase != TBotPhase::ChoosingTeam) return std::nullopt;
  const bool playing = FPhase == TBotPhase::Playing;
  FWorld->FEvents.Clear();
  if (playing) PressKeys(FKeys->Think(*FWorld));
  const TStateLine line = GameTick(*FWorld);
  if (FWorld->FTick % TicksPerHalfSecond == 0) HalfSecondTick(*FWorld);
  if (!playing) return std::nullopt;
  return BuildStateLine(line);
}

std::string TBotClient::LeaveLine() const {
  if (FHandshake.Slot == 0) return {};
  return BuildLeaveLine(FHandshake.Slot);
}

std::array<int, 2> TBotClient::TeamsHeard() const {
  std::array<int, 2> teams{};
  for (int j = 1; j <= MaxSlot; ++j) {
    if (!IsOtherInGame(*FWorld, j)) continue;
    ++teams[FWorld->Players[j].Team == 1 ? 1 : 0];
  }
  return teams;
}
