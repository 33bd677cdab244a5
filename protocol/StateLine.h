#pragma once
// The state line: one player's place and state, sent every tick and relayed
// to every other client. One type, built by the sender and parsed by the
// receivers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// callsign "/" x "/" y "/" dir "/" step "/" team "/" firing "/" health "/"
struct TStateLine {
  int32_t Slot = 0;    // the sender's callsign; 1..MaxSlot when parsed, 0 before a handshake
  int32_t X = 0;       // sprite's top-left corner, pixels
  int32_t Y = 0;
  int32_t Dir = 0;     // facing 0..4
  int32_t Step = 0;    // walking frame 0/1
  int32_t Team = 0;    // 0 Terrorists, 1 CounterTerrorists
  int32_t Firing = 0;  // 1 while shooting
  int32_t Health = 0;  // 0..100
  bool operator==(const TStateLine&) const = default;
};

std::string BuildStateLine(const TStateLine& line);

// None when the line is to be ignored: a field missing or past the 255th
// character, a number that does not parse, or a callsign outside 1..MaxSlot.
// Receivers take any value of the other fields.
std::optional<TStateLine> ParseStateLine(std::string_view message);
