// The relay's messages as the client core tells them apart: the handshake
// of each connection, held for the side when none is chosen yet, a full
// server, and state lines; nothing malformed changes anything.
#include <gtest/gtest.h>

#include <memory>

#include "gameclient/GameClient.h"
#include "platform/Cp1251.h"

namespace {

class ServerMessages : public ::testing::Test {
protected:
  TGameClient& Make(bool faceTheField = true) {
    TGameClientSetup setup;
    setup.FaceTheField = faceTheField;
    FClient = std::make_unique<TGameClient>(setup, FLink);
    return *FClient;
  }
  TReceived Receive(const std::string& utf8) { return FClient->Receive(Utf8ToCp1251(utf8)); }
  const TWorld& World() const { return FClient->World(); }

  TClientLink FLink;
  std::unique_ptr<TGameClient> FClient;
};

TEST_F(ServerMessages, AFullServerIsRefusedAndChangesNothing) {
  Make().ChooseTeam(TeamTerrorists);
  EXPECT_EQ(Receive("id/0/default.map/Информация: в игре 10 человек/"), TReceived::Refused);
  EXPECT_EQ(FClient->Stage(), TJoinStage::Refused);
  EXPECT_EQ(World().FMySlot, 0);
  EXPECT_EQ(World().FAmmo, 0);
  EXPECT_EQ(World().FMapName, "");
  // A new connection may get a slot.
  FClient->Connecting();
  EXPECT_EQ(Receive("id/4/default.map/i/"), TReceived::Handshake);
  EXPECT_EQ(FClient->Stage(), TJoinStage::Playing);
  EXPECT_EQ(World().FMySlot, 4);
  EXPECT_EQ(FClient->LeaveLine(), "f/4/");
}

TEST_F(ServerMessages, MalformedMessagesChangeNothing) {
  Make().ChooseTeam(TeamTerrorists);
  const char* cases[] = {"0/1/1/1/1/1/1/1/", "11/1/1/1/1/1/1/1/", "3/x/1/1/1/1/1/1/", "3/1/1/1/1/1/1/",
                         "id/11/m.map/i/",   "id/2/m.map/",       "id/-1/m.map/i/"};
  for (const char* c : cases) EXPECT_EQ(Receive(c), TReceived::Other) << c;
  for (int s = 0; s <= MaxSlot; ++s) EXPECT_EQ(World().Players[s].Health, 0) << s;
  EXPECT_EQ(World().FMySlot, 0);
  EXPECT_EQ(FClient->Stage(), TJoinStage::Connecting);
  EXPECT_EQ(FClient->LeaveLine(), "f/0/");
  // "/" ends a field on the wire: only "a" arrives, a bare name.
  Receive("id/1/a/b.map/info/");
  EXPECT_EQ(World().FMapName, "a");
}

TEST_F(ServerMessages, OnlyTheFirstHandshakeOfAConnectionCounts) {
  Make().ChooseTeam(TeamCounterTerrorists);
  EXPECT_EQ(Receive("id/3/first.map/i/"), TReceived::Handshake);
  EXPECT_EQ(Receive("id/5/second.map/i/"), TReceived::Other);
  FClient->Connecting();  // playing already: the game goes on
  EXPECT_EQ(Receive("id/6/third.map/i/"), TReceived::Other);
  EXPECT_EQ(World().FMySlot, 3);
  EXPECT_EQ(World().FMapName, "first.map");
  EXPECT_EQ(FClient->Handshake()->Slot, 3);
  // State lines go on mirroring the others.
  EXPECT_EQ(Receive("4/100/200/3/0/1/0/100/"), TReceived::Other);
  EXPECT_EQ(World().Players[4].X, 100);
}

// Without a side the handshake waits; the clock meanwhile runs on the
// scratch record and says nothing.
TEST_F(ServerMessages, AHandshakeWaitsForTheSide) {
  struct TSaid : TClientLink {
    void SendRelay(std::string_view message) override { Lines.emplace_back(message); }
    std::vector<std::string> Lines;
  } said;
  TGameClient client(TGameClientSetup{}, said);
  EXPECT_EQ(client.Receive("id/7/m.map/i/"), TReceived::Handshake);
  EXPECT_EQ(client.Stage(), TJoinStage::ChoosingTeam);
  EXPECT_EQ(client.World().FMySlot, 0);
  EXPECT_EQ(client.LeaveLine(), "f/7/");
  client.Tick();
  EXPECT_TRUE(said.Lines.empty());
  client.ChooseTeam(TeamCounterTerrorists);
  EXPECT_EQ(client.Stage(), TJoinStage::Playing);
  EXPECT_EQ(client.World().Players[7].X, 730);
  client.Tick();
  ASSERT_EQ(said.Lines.size(), 1u);
  EXPECT_EQ(said.Lines[0].substr(0, 2), "7/");
}

// The own player faces the middle of the field from its first spawn, so the
// lines it sends are ones every client draws, and its first shot flies; the
// bots have always joined without it.
TEST_F(ServerMessages, TheOwnPlayerFacesTheFieldFromItsFirstSpawn) {
  const struct {
    int Team;
    bool Face;
    uint8_t DirBefore, DirAfter;
  } cases[] = {
      {TeamTerrorists, true, DirNone, DirRight},
      {TeamCounterTerrorists, true, DirNone, DirLeft},
      {TeamCounterTerrorists, true, DirUp, DirUp},  // a facing it already had is kept
      {TeamCounterTerrorists, false, DirNone, DirNone},
  };
  for (const auto& c : cases) {
    Make(c.Face).ChooseTeam(c.Team);
    FClient->World().Players[3].Dir = c.DirBefore;
    Receive("id/3/m.map/i/");
    EXPECT_EQ(World().Players[3].Dir, c.DirAfter) << c.Team << c.Face;
  }
}

}  // namespace
