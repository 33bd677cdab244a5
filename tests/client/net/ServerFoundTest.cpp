// What the lobby says of a server that gave a slot.
#include <gtest/gtest.h>

#include "client/net/ServerFound.h"
#include "platform/Cp1251.h"

namespace {

TEST(ServerFound, TheMapTheServersLineAndTheCallsign) {
  const auto handshake = ParseHandshake(Utf8ToCp1251("id/7/arena.map/Информация: в игре 2 человек/"));
  ASSERT_TRUE(handshake);
  const TServerFound found = ServerFoundTexts(*handshake);
  EXPECT_EQ(found.Status, "Сервер найден нажмите OK");
  EXPECT_EQ(found.Lines, (std::vector<std::string>{"Карта: arena.map", "Информация: в игре 2 человек",
                                                    "Позывной: 7"}));
}

}  // namespace
