/*
 * Builds the expected handshake in readable UTF-8 text, then encodes it as cp1251 bytes.
 */
#include "tests/support/Handshake.h"

#include "platform/Cp1251.h"

std::string Handshake(int slot, std::string_view mapName, int count) {
  return Utf8ToCp1251("id/" + std::to_string(slot) + "/" + std::string(mapName) + "/Информация: в игре " +
                      std::to_string(count) + " человек/");
}
