#pragma once
// One bot as a client of the game: the client core (gameclient/) with its
// keys pressed by a brain or a script, joining on a side of its own choice
// and playing only maps it can load whole. The shell owns the connections,
// the clock and the link; the simulator drives the same class with none.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bots/core/KeySource.h"
#include "bots/core/NavLibrary.h"
#include "gameclient/GameClient.h"
#include "world/World.h"

enum class TBotPhase {
  Connecting,    // no handshake yet
  ChoosingTeam,  // has a slot, listens before it picks a side (--team auto)
  Playing,
  Refused,       // the server had no free slot
  NoMap,         // the announced map is not in maps/, or does not load
};

class TBotClient {
public:
  // baseDir holds maps/: the world's data folder. team: 0 or 1, or none to
  // wait for ChooseTeam. The state lines and the match channel's lines go
  // to `link`.
  TBotClient(TNavLibrary& library, std::filesystem::path baseDir, std::unique_ptr<TKeySource> keys,
             std::optional<int> team, TClientLink& link);

  // One complete message from the server, as the framer cuts it.
  void OnMessage(std::string_view message);
  // Joins the side: the handshake held back for it is applied now.
  void ChooseTeam(int team);
  // The 100 ms tick: the keys taken in the game tick and, every fifth tick,
  // the half-second beat; the world's events are this tick's after it. The
  // state line goes to the link while playing.
  // While it chooses its team the clock runs as in a client whose lobby is
  // still open: on the scratch record, with no map, sending nothing.
  void Tick();
  // "f/<slot>/" while it has a slot, else empty.
  std::string LeaveLine() const;

  // The match channel: the view begun under `name` for the relay
  // connection's local port, then the hello once connected.
  void BeginMatch(std::string name, int relayPort) { FCore.BeginMatch(std::move(name), relayPort); }
  void MatchConnected(int64_t nowMs) { FCore.MatchConnected(nowMs); }
  // What one read of the channel brought; a round's new map is played with
  // the navigation built for it.
  TMatchNews MatchReceived(std::string_view bytes, int64_t nowMs);

  TBotPhase Phase() const { return FPhase; }
  // The slot the server gave, 0 before the handshake or when refused.
  int Slot() const;
  // 0 or 1; none before the team is chosen.
  std::optional<int> Team() const { return FTeam; }
  // The map the handshake named (code page 1251).
  std::string MapName() const;
  // Other players this client hears from, per team: what --team auto balances.
  std::array<int, 2> TeamsHeard() const;

  const TWorld& World() const { return FCore.World(); }
  TWorld& World() { return FCore.World(); }  // tests set up situations through it
  const TGameClient& Core() const { return FCore; }
  // The input of the last tick.
  const TPlayerInput& LastKeys() const { return FLastKeys; }

private:
  void Join();
  void NavigateMap();

  TNavLibrary& FLibrary;
  TGameClient FCore;
  std::unique_ptr<TKeySource> FKeys;
  std::optional<int> FTeam;
  TBotPhase FPhase = TBotPhase::Connecting;
  TPlayerInput FLastKeys;
};
