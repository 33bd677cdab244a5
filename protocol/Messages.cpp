/*
 * Builds and reads the handshake and leave messages as runs of "/"-closed fields. Field 1 is the
 * kind word, so the slot is field 2. Parsing goes through TFieldReader, and a parsed slot is
 * range-checked before the message is used.
 */
#include "protocol/Messages.h"

#include "protocol/FieldReader.h"

namespace {

// "Информация: в игре " and " человек" in code page 1251.
constexpr std::string_view InfoPrefix =
    "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF: \xE2 \xE8\xE3\xF0\xE5 ";
constexpr std::string_view InfoSuffix = " \xF7\xE5\xEB\xEE\xE2\xE5\xEA";

}  // namespace

std::string BuildHandshake(int32_t slot, std::string_view mapName, int32_t connections) {
  std::string s = "id/" + std::to_string(slot) + "/";
  s.append(mapName);
  s += "/";
  s.append(InfoPrefix);
  s += std::to_string(connections);
  s.append(InfoSuffix);
  s += "/";
  return s;
}

std::string BuildLeaveLine(int32_t slot) { return "f/" + std::to_string(slot) + "/"; }

std::optional<THandshake> ParseHandshake(std::string_view message) {
  const TFieldReader r(message);
  const auto slot = r.Number(2);
  const auto map = r.Field(3);
  const auto info = r.Field(4);
  // Slot 0 is accepted here, unlike on a leave line, because a handshake uses it to say no slot
  // was free.
  if (!slot || !map || !info || *slot < 0 || *slot > MaxSlot) return std::nullopt;
  return THandshake{*slot, std::string(*map), std::string(*info)};
}

std::optional<int32_t> ParseLeaveLine(std::string_view message) {
  // The server reads the whole text; the 255-character limit is the client's.
  const TFieldReader r(message, message.size());
  const auto slot = r.Number(2);
  // SlotInRange rejects 0, which only a handshake may carry.
  if (!slot || !SlotInRange(*slot)) return std::nullopt;
  return slot;
}
