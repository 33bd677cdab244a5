#include "gameclient/GameClient.h"

#include <utility>
#include <variant>

#include "platform/Cp1251.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "world/GameTick.h"
#include "world/Round.h"
#include "world/ServerMessages.h"

TGameClient::TGameClient(TGameClientSetup setup, TClientLink& link)
    : FSetup(std::move(setup)), FLink(link), FWorld(std::make_unique<TWorld>()) {}

void TGameClient::Reset() {
  *FWorld = TWorld();
  FStage = TJoinStage::Connecting;
  FTeam.reset();
  FHandshake.reset();
  FView = TMatchView();
  FCutter = TMatchCutter();
  FRefusedMap.clear();
}

void TGameClient::Connecting() {
  if (FStage != TJoinStage::Playing) FStage = TJoinStage::Connecting;
}

TReceived TGameClient::Receive(std::string_view message) {
  if (KindOfServerMessage(message) != TMessageKind::Handshake) {
    if (FStage == TJoinStage::Refused) return TReceived::Other;
    if (const auto line = ParseStateLine(message)) ApplyStateLine(*FWorld, *line);
    return TReceived::Other;
  }
  if (FStage != TJoinStage::Connecting) return TReceived::Other;
  const auto handshake = ParseHandshake(message);
  if (!handshake) return TReceived::Other;
  if (handshake->Slot == 0) {
    FStage = TJoinStage::Refused;
    return TReceived::Refused;
  }
  FHandshake = *handshake;
  FStage = TJoinStage::ChoosingTeam;
  if (FTeam) Join();
  return TReceived::Handshake;
}

void TGameClient::ChooseTeam(int team) {
  FTeam = TeamOf(team);
  ::ChooseTeam(*FWorld, *FTeam);
  if (FStage == TJoinStage::ChoosingTeam) Join();
}

void TGameClient::Join() {
  ApplyHandshake(*FWorld, *FHandshake);
  TPlayerState& me = FWorld->LocalPlayer();
  if (FSetup.FaceTheField && me.Dir == DirNone) me.Dir = DefaultFacing(me.Team);
  FStage = TJoinStage::Playing;
}

std::string TGameClient::LeaveLine() const {
  return BuildLeaveLine(FHandshake ? FHandshake->Slot : FWorld->FMySlot);
}

void TGameClient::LoadAnnouncedMap() {
  const auto path = AnnouncedMapFile(FWorld->FMapName, FSetup.DataDir);
  if (!path) return;
  const std::unique_ptr<TMapPicture> picture = FSetup.MapPicture ? FSetup.MapPicture() : nullptr;
  LoadMap(*FWorld, *path, picture.get());
}

std::optional<TMapRefused> TGameClient::TakeMap(const std::string& mapName) {
  const auto refused = [&](std::string why, bool missing = false) {
    return TMapRefused{Cp1251ToUtf8(mapName), std::move(why), missing};
  };
  // A round's name is about to be joined to our maps folder.
  if (!IsBareFileName(mapName)) return refused("not a bare file name");
  const auto path = AnnouncedMapFile(mapName, FSetup.DataDir);
  if (!path) return refused("not in " + (FSetup.DataDir / "maps").string(), true);
  // The loader keeps what it filled before an error and never clears the
  // grids: a map is loaded apart and taken only whole.
  auto loaded = std::make_unique<TWorld>();
  try {
    LoadMap(*loaded, *path);
  } catch (const EDorvexError& error) {
    return refused(error.what());
  }
  TWorld& world = *FWorld;
  world.FMapName = mapName;
  world.FMapText = loaded->FMapText;
  world.FObjects = loaded->FObjects;
  world.FPassable = std::move(loaded->FPassable);
  world.FLadder = std::move(loaded->FLadder);
  if (FSetup.MapPicture) {
    const std::unique_ptr<TMapPicture> picture = FSetup.MapPicture();
    if (picture) DrawTerrain(world, *picture);
  }
  return std::nullopt;
}

void TGameClient::TakeInput(const TPlayerInput& input) { ::TakeInput(*FWorld, input); }

void TGameClient::Tick() { Tick(FWorld->FHeld); }

void TGameClient::Tick(const TPlayerInput& input) {
  const TStateLine line = GameTick(*FWorld, input);
  // While the side is open the clock runs on the scratch record, as under
  // a lobby that is still open, and says nothing.
  if (FStage != TJoinStage::ChoosingTeam) FLink.SendRelay(BuildStateLine(line));
  ReportDeaths();
}

void TGameClient::HalfSecond() { HalfSecondTick(*FWorld); }

void TGameClient::ReportDeaths() {
  // The tick's list holds only this tick's events: each death once.
  for (const TGameEvent& event : FWorld->FEvents)
    if (event.Kind == TEventKind::Death) SendMatch(FView.OwnDeath(event.Shooter).Send);
}

void TGameClient::BeginMatch(std::string name, int relayPort) {
  FView.Begin(FWorld->FMySlot, std::move(name), relayPort);
  FCutter = TMatchCutter();
  FRefusedMap.clear();
}

void TGameClient::SendMatch(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) FLink.SendMatch(line);
}

void TGameClient::MatchConnected(int64_t nowMs) {
  const TMatchOutput out = FView.Connected(nowMs);
  SendMatch(out.Send);
  if (out.Close) FLink.CloseMatch();
}

TMatchNews TGameClient::MatchReceived(std::string_view bytes, int64_t nowMs) {
  TMatchNews news;
  if (FCutter.Overlong()) return news;
  for (const std::string& text : FCutter.Feed(bytes)) {
    const std::optional<TMatchServerLine> line = ParseMatchServerLine(text);
    if (!line) continue;  // a kind of a later version, or nonsense
    const std::optional<TRoundLine>& round = FView.Round();
    const bool wasOver = round && round->State == TRoundState::Over;
    const TMatchOutput out = FView.Apply(*line, nowMs);
    SendMatch(out.Send);
    if (out.Close) {
      FLink.CloseMatch();
      return news;
    }
    if (const auto* taken = std::get_if<TRoundLine>(&*line); taken && FView.Welcomed())
      TakeRound(*taken, wasOver, news);
  }
  // Whoever sends a line this long does not speak the channel.
  if (FCutter.Overlong()) {
    FView.Lost(nowMs);
    news.Overlong = true;
  }
  return news;
}

void TGameClient::TakeRound(const TRoundLine& round, bool wasOver, TMatchNews& news) {
  if (round.State != TRoundState::Running) return;
  bool restart = wasOver;
  // The host's map choice reaches a client as the next round starts on it.
  // The world holds its map's name in code page 1251, as the handshake does.
  if (round.MapName != Cp1251ToUtf8(FWorld->FMapName) && round.MapName != FRefusedMap) {
    const std::string name = Utf8ToCp1251(round.MapName);
    news.MapRefused = Cp1251ToUtf8(name) == round.MapName
                          ? TakeMap(name)
                          : TMapRefused{round.MapName, "a name code page 1251 cannot spell"};
    if (news.MapRefused) {
      FRefusedMap = round.MapName;
    } else {
      FRefusedMap.clear();
      news.MapSwitched = true;
      // Where the player stood on the old map means nothing on the new one.
      restart = true;
    }
  }
  if (!restart) return;
  StartRound(*FWorld);
  news.RoundStarted = true;
}

void TGameClient::MatchLost(int64_t nowMs) { FView.Lost(nowMs); }

void TGameClient::Say(const TSayLine& say) { SendMatch(FView.Say(say).Send); }
