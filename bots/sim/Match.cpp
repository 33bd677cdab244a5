/*
 * Runs a whole match inside one process. Each added player becomes a TBotClient with its own TSent
 * link, which keeps the one line that client sends in a tick. Tick first lets every client play
 * its tick and collects the lines, then passes each line to every other client. So a client sees
 * the others' lines from one tick before it plays its next.
 */
#include "bots/sim/Match.h"

#include "protocol/Messages.h"

TMatch::TMatch(std::filesystem::path baseDir, std::string mapName)
    : FBaseDir(std::move(baseDir)), FMapName(std::move(mapName)) {}

int TMatch::AddBot(int team, int skill) {
  // The raw pointer is taken before the brain moves into the client, which owns it from then on;
  // Brain(index) hands out this pointer.
  auto brain = std::make_unique<TBotBrain>(skill);
  const TBotBrain* view = brain.get();
  return Add(team, std::move(brain), view);
}

int TMatch::AddPlayer(int team, std::unique_ptr<TKeySource> keys) { return Add(team, std::move(keys), nullptr); }

int TMatch::Add(int team, std::unique_ptr<TKeySource> keys, const TBotBrain* brain) {
  // Slots count from 1, so the first player gets slot 1 and index 0; a player added past MaxSlot
  // gets 0 as the handshake's first value.
  const int slot = Count() + 1;
  // The link lives in its own heap object because the client keeps a reference to it, and that
  // reference must stay good when FPlayers reallocates.
  auto sent = std::make_unique<TSent>();
  auto client = std::make_unique<TBotClient>(FLibrary, FBaseDir, std::move(keys), team, *sent);
  client->OnMessage(BuildHandshake(slot <= MaxSlot ? slot : 0, FMapName, slot));
  FPlayers.push_back(TEntry{std::move(sent), std::move(client), brain});
  // FLines grows with FPlayers, so LastLines()[i] belongs to Player(i).
  FLines.emplace_back();
  return slot - 1;
}

void TMatch::Tick() {
  for (size_t i = 0; i < FPlayers.size(); ++i) {
    TBotClient& client = *FPlayers[i].Client;
    // Cleared before the tick, so a client that sends nothing leaves an empty line and is skipped
    // by the relay below.
    FPlayers[i].Sent->Line.clear();
    client.Tick();
    FLines[i] = FPlayers[i].Sent->Line;
    if (!FRecordHits || FLines[i].empty()) continue;
    // The hits this client's own bullet pass took on its player.
    for (const TGameEvent& event : client.World().FEvents)
      if (event.Kind == TEventKind::Hit && event.Slot == client.Slot())
        FHits.push_back(TMatchHit{FTicks, event.Shooter, client.Slot()});
  }
  // As the relay does: every line to every other connection.
  for (size_t from = 0; from < FPlayers.size(); ++from) {
    if (FLines[from].empty()) continue;
    for (size_t to = 0; to < FPlayers.size(); ++to)
      if (to != from) FPlayers[to].Client->OnMessage(FLines[from]);
  }
  // Hits recorded during this tick carry the count from before this increment.
  ++FTicks;
}
