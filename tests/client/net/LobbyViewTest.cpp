// What the lobby is told of the server's messages.
#include <gtest/gtest.h>

#include <memory>

#include "client/net/LobbyView.h"
#include "platform/Cp1251.h"

namespace {

struct TRecordingLobby : TLobbyView {
  void ServerFound(const std::string& status, const std::vector<std::string>& lines) override {
    FStatus = status;
    FLines = lines;
    ++FCalls;
  }
  std::string FStatus;
  std::vector<std::string> FLines;
  int FCalls = 0;
};

TEST(LobbyView, AHandshakeWithASlotIsShownOnlyAfterItIsApplied) {
  auto world = std::make_unique<TWorld>();
  TRecordingLobby lobby;
  EXPECT_EQ(HandleServerMessage(*world, Utf8ToCp1251("id/7/arena.map/Информация: в игре 2 человек/"), &lobby),
            TServerMessageResult::Applied);
  EXPECT_EQ(world->FMySlot, 7);
  EXPECT_EQ(lobby.FCalls, 1);
  EXPECT_EQ(lobby.FStatus, "Сервер найден нажмите OK");
  EXPECT_EQ(lobby.FLines, (std::vector<std::string>{"Карта: arena.map", "Информация: в игре 2 человек",
                                                     "Позывной: 7"}));
  // A state line is the world's alone.
  HandleServerMessage(*world, "3/100/200/3/0/1/0/100/", &lobby);
  EXPECT_EQ(world->Players[3].X, 100);
  EXPECT_EQ(lobby.FCalls, 1);
}

// Our player faces the middle of the field from its first spawn, so the
// lines it sends are ones every client draws, and its first shot flies.
TEST(LobbyView, TheOwnPlayerFacesTheFieldFromItsFirstSpawn) {
  const struct {
    int Team;
    uint8_t DirBefore, DirAfter;
  } cases[] = {
      {TeamTerrorists, DirNone, DirRight},
      {TeamCounterTerrorists, DirNone, DirLeft},
      {TeamCounterTerrorists, DirUp, DirUp},  // a facing it already had is kept
  };
  for (const auto& c : cases) {
    auto world = std::make_unique<TWorld>();
    ChooseTeam(*world, c.Team);
    world->Players[3].Dir = c.DirBefore;
    HandleServerMessage(*world, "id/3/m.map/i/", nullptr);
    EXPECT_EQ(world->Players[3].Dir, c.DirAfter) << c.Team;
  }
}

TEST(LobbyView, AFullServerOrABrokenHandshakeTellsTheLobbyNothing) {
  const char* cases[] = {"id/0/default.map/Информация: в игре 10 человек/", "id/11/m.map/i/", "id/2/m.map/"};
  for (const char* c : cases) {
    auto world = std::make_unique<TWorld>();
    TRecordingLobby lobby;
    const TServerMessageResult result = HandleServerMessage(*world, Utf8ToCp1251(c), &lobby);
    EXPECT_EQ(result, c[3] == '0' ? TServerMessageResult::Overloaded : TServerMessageResult::Applied) << c;
    EXPECT_EQ(lobby.FCalls, 0) << c;
    EXPECT_EQ(world->FMySlot, 0) << c;
  }
  // No lobby at all is fine too.
  auto world = std::make_unique<TWorld>();
  EXPECT_EQ(HandleServerMessage(*world, "id/4/m.map/i/", nullptr), TServerMessageResult::Applied);
  EXPECT_EQ(world->FMySlot, 4);
}

}  // namespace
