#pragma once
// One bot's end of the game as a client, without the socket: its own world,
// the real rules on it, the server's messages applied as any client applies
// them, and the state line of each tick. The shell owns the connection and
// the clock; the simulator drives the same class with neither.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bots/core/KeySource.h"
#include "bots/core/NavLibrary.h"
#include "world/World.h"
#include "protocol/Messages.h"

enum class TBotPhase {
  Connecting,    // no handshake yet
  ChoosingTeam,  // has a slot, listens before it picks a side (--team auto)
  Playing,
  Refused,       // the server had no free slot
  NoMap,         // the announced map is not in maps/
};

class TBotClient {
public:
  // baseDir holds maps/: the world's data folder. team: 0 or 1, or none to
  // wait for ChooseTeam.
  TBotClient(TNavLibrary& library, std::filesystem::path baseDir, std::unique_ptr<TKeySource> keys,
             std::optional<int> team);

  // One complete message from the server, as the framer cuts it.
  void OnMessage(std::string_view message);
  // Joins the side: the handshake held back for it is applied now.
  void ChooseTeam(int team);
  // The 100 ms tick: the keys, the game tick and, every fifth tick, the
  // half-second timer; the world's events are this tick's after it. The
  // state line to send, or none while not playing.
  // While it chooses its team the clock runs as in a client whose lobby is
  // still open: on the scratch record, with no map, sending nothing.
  std::optional<std::string> Tick();
  // "f/<slot>/" while it has a slot, else empty.
  std::string LeaveLine() const;

  // While playing, the match channel's round names the map everyone plays:
  // `mapName` (code page 1251, a bare file name in maps/) replaces the
  // world's map and the keys' navigation; nothing else changes. Empty when
  // it is loaded, else why not (UTF-8, for a person), the old map kept.
  std::string SwitchMap(const std::string& mapName);
  // While playing: a new round, the own player back at its base with what
  // a newcomer has (world/Round.h).
  void StartRound();

  TBotPhase Phase() const { return FPhase; }
  // The slot the server gave, 0 before the handshake or when refused.
  int Slot() const { return FHandshake.Slot; }
  // 0 or 1; none before the team is chosen.
  std::optional<int> Team() const { return FTeam; }
  const std::string& MapName() const { return FHandshake.MapName; }
  // Other players this client hears from, per team: what --team auto balances.
  std::array<int, 2> TeamsHeard() const;

  const TWorld& World() const { return *FWorld; }
  TWorld& World() { return *FWorld; }  // tests set up situations through it
  // The keys of the last tick.
  const TBotKeys& LastKeys() const { return FHeld; }

private:
  void Join();
  // The map file into the world, or why not; the world's map is untouched
  // unless the whole file loads.
  std::string LoadMapNamed(const std::string& mapName);
  void PressKeys(const TBotKeys& keys);

  TNavLibrary& FLibrary;
  std::filesystem::path FDataDir;  // holds maps/
  std::unique_ptr<TWorld> FWorld;
  std::unique_ptr<TKeySource> FKeys;
  std::optional<int> FTeam;
  // The server's, once it gave a slot; applied when the team is chosen.
  THandshake FHandshake;
  TBotPhase FPhase = TBotPhase::Connecting;
  TBotKeys FHeld;
};
