#pragma once
// A match in one process on simulated time, for tests and tuning: bots and
// scripted players, each a whole client with its own world, exchanging their
// state lines as the relay would, through the same builders and parsers. A
// tick costs what the clients' ticks cost, so a minute of play (600 ticks)
// takes a fraction of a second.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bots/core/BotBrain.h"
#include "bots/core/BotClient.h"
#include "bots/core/NavLibrary.h"

// A player whose keys come from a script: tick number and world in, keys out.
class TScriptedPlayer : public TKeySource {
public:
  using TScript = std::function<TPlayerInput(uint32_t tick, const TWorld& world)>;
  explicit TScriptedPlayer(TScript script) : FScript(std::move(script)) {}
  TPlayerInput Think(const TWorld& world) override { return FScript(FTick++, world); }

private:
  TScript FScript;
  uint32_t FTick = 0;
};

// One hit, as the target's own client decided it.
struct TMatchHit {
  uint32_t Tick = 0;
  int Shooter = 0;  // slot that owned the bullet
  int Target = 0;   // slot hit
};

class TMatch {
public:
  // baseDir holds maps/ with mapName in it.
  TMatch(std::filesystem::path baseDir, std::string mapName);

  // Each joins as the next slot (1..MaxSlot) with the handshake a relay
  // would send, and plays from the next tick on. The index is its place in
  // the match: slot - 1.
  int AddBot(int team, int skill);
  int AddPlayer(int team, std::unique_ptr<TKeySource> keys);

  // 100 ms of play: every client ticks, then every line sent reaches every
  // other client.
  void Tick();
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) Tick();
  }

  int Count() const { return static_cast<int>(FPlayers.size()); }
  TBotClient& Player(int index) { return *FPlayers[index].Client; }
  // The brain of a bot, none for a scripted player.
  const TBotBrain* Brain(int index) const { return FPlayers[index].Brain; }
  // The line each player sent in the last tick, empty for none.
  const std::vector<std::string>& LastLines() const { return FLines; }

  // Keeps every hit with its shooter, as each target's own client noted it;
  // off unless asked for.
  void RecordHits() { FRecordHits = true; }
  const std::vector<TMatchHit>& Hits() const { return FHits; }

private:
  // The state line a player sent in this tick, kept for the relaying.
  class TSent : public TClientLink {
  public:
    void SendRelay(std::string_view message) override { Line.assign(message); }
    std::string Line;
  };
  struct TEntry {
    std::unique_ptr<TSent> Sent;  // the client's link: made first, kept put
    std::unique_ptr<TBotClient> Client;
    const TBotBrain* Brain = nullptr;
  };

  int Add(int team, std::unique_ptr<TKeySource> keys, const TBotBrain* brain);

  std::filesystem::path FBaseDir;
  std::string FMapName;  // cp1251, as the handshake carries it
  TNavLibrary FLibrary;
  std::vector<TEntry> FPlayers;
  std::vector<std::string> FLines;
  uint32_t FTicks = 0;
  bool FRecordHits = false;
  std::vector<TMatchHit> FHits;
};
