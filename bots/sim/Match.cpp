#include "bots/sim/Match.h"

#include "client/world/Presence.h"
#include "protocol/Messages.h"

namespace {

// The owners of the bullets that the coming bullet pass will score on the
// local player, in the order the pass takes them: in flight, inside its hit
// box, and not held by the box of a live player in a lower slot, who would
// take them first.
std::vector<int> ComingHits(const TWorld& world) {
  std::vector<int> owners;
  const TPlayerState& me = world.LocalPlayer();
  if (me.Health == 0) return owners;
  const TSlotMask present = PresentSlots(world);
  auto Holds = [](const TPlayerState& p, const TBullet& b) { return InHitBox(p, b.X, b.Y); };
  for (int i = 1; i <= MaxBulletSlot; ++i) {
    const TBullet& b = world.Bullets[i];
    if (b.Free || !Holds(me, b)) continue;
    bool taken = false;
    for (int j = 1; j < world.FMySlot && !taken; ++j)
      taken = present[j] && world.Players[j].Health > 0 && Holds(world.Players[j], b);
    if (!taken) owners.push_back(b.Owner);
  }
  return owners;
}

}  // namespace

TMatch::TMatch(std::filesystem::path baseDir, std::string mapName)
    : FBaseDir(std::move(baseDir)), FMapName(std::move(mapName)) {}

int TMatch::AddBot(int team, int skill) {
  auto brain = std::make_unique<TBotBrain>(skill);
  const TBotBrain* view = brain.get();
  return Add(team, std::move(brain), view);
}

int TMatch::AddPlayer(int team, std::unique_ptr<TKeySource> keys) { return Add(team, std::move(keys), nullptr); }

int TMatch::Add(int team, std::unique_ptr<TKeySource> keys, const TBotBrain* brain) {
  const int slot = Count() + 1;
  auto client = std::make_unique<TBotClient>(FLibrary, FBaseDir, std::move(keys), team);
  client->OnMessage(BuildHandshake(slot <= MaxSlot ? slot : 0, FMapName, slot));
  FPlayers.push_back(TEntry{std::move(client), brain});
  FLines.emplace_back();
  return slot - 1;
}

void TMatch::Tick() {
  for (size_t i = 0; i < FPlayers.size(); ++i) {
    TBotClient& client = *FPlayers[i].Client;
    const bool record = FRecordHits && client.Phase() == TBotPhase::Playing;
    const std::vector<int> owners = record ? ComingHits(client.World()) : std::vector<int>();
    const int before = client.World().LocalPlayer().Health;
    FLines[i] = client.Tick().value_or(std::string());
    if (!record || FLines[i].empty()) continue;
    const auto line = ParseStateLine(FLines[i]);
    if (!line || line->Health >= before) continue;
    const size_t hits = static_cast<size_t>((before - line->Health + HitDamage - 1) / HitDamage);
    for (size_t k = 0; k < hits && k < owners.size(); ++k)
      FHits.push_back(TMatchHit{FTicks, owners[k], client.Slot()});
  }
  // As the relay does: every line to every other connection.
  for (size_t from = 0; from < FPlayers.size(); ++from) {
    if (FLines[from].empty()) continue;
    for (size_t to = 0; to < FPlayers.size(); ++to)
      if (to != from) FPlayers[to].Client->OnMessage(FLines[from]);
  }
  ++FTicks;
}
