#include "client/net/ServerFound.h"

#include "platform/Catalogue.h"
#include "platform/Cp1251.h"

TServerFound ServerFoundTexts(const THandshake& handshake) {
  // The server's own information line comes as it sent it.
  return TServerFound{Translate("LobbyView", "Сервер найден нажмите OK"),
                      {Filled(Translate("LobbyView", "Карта: %1"), {Cp1251ToUtf8(handshake.MapName)}),
                       Cp1251ToUtf8(handshake.Info),
                       Filled(Translate("LobbyView", "Позывной: %1"), {std::to_string(handshake.Slot)})}};
}
