#pragma once
// The three wire messages, built and read. All text is code page 1251.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/Limits.h"
#include "protocol/MessageKind.h"
#include "protocol/StateLine.h"

// The handshake and the leave line; the state line is in StateLine.h.

// Server to a new client: "id/" slot "/" map "/Информация: в игре " count " человек/".
struct THandshake {
  int32_t Slot = 0;     // 0..10; 0 = no free slot
  std::string MapName;  // bare file name as the server sent it
  std::string Info;     // the information text, without its "/"
};

std::string BuildHandshake(int32_t slot, std::string_view mapName, int32_t connections);
std::string BuildLeaveLine(int32_t slot);

// None when the message is to be ignored: a field missing or past the 255th
// character, a bad number, or a slot out of range.
std::optional<THandshake> ParseHandshake(std::string_view message);
// The leave line's callsign, read whole; 1..10.
std::optional<int32_t> ParseLeaveLine(std::string_view message);
