#pragma once
// The three wire messages, built and read. All text is code page 1251.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int MaxSlot = 10;

// Server to a new client: "id/" slot "/" map "/Информация: в игре " count " человек/".
struct THandshake {
  int32_t Slot = 0;     // 0..10; 0 = no free slot
  std::string MapName;  // bare file name as the server sent it
  std::string Info;     // the information text, without its "/"
};

// Client to server, relayed to every other client.
struct TStateLine {
  std::string Callsign;  // sender's slot as text
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Dir = 0;
  int32_t Step = 0;
  std::string Team;      // "0" or "1" when built; receivers read it as a number
  int32_t Firing = 0;
  int32_t Health = 0;
};

std::string BuildHandshake(int32_t slot, std::string_view mapName, int32_t connections);
std::string BuildStateLine(const TStateLine& line);
std::string BuildLeaveLine(std::string_view callsign);

// Client side: "id" in the first two characters makes a handshake line.
bool IsHandshake(std::string_view message);
// Server side: "f" in the first character makes a leave line.
bool IsLeave(std::string_view message);

// None when the message is to be ignored: a field missing or past the 255th
// character, a bad number, or a slot out of range.
std::optional<THandshake> ParseHandshake(std::string_view message);
// Parsed state line with a numeric team; callsign 1..10.
struct TParsedState {
  int32_t Slot = 0;
  int32_t X = 0, Y = 0, Dir = 0, Step = 0, Team = 0, Firing = 0, Health = 0;
};
std::optional<TParsedState> ParseStateLine(std::string_view message);
// The leave line's callsign, read whole; 1..10.
std::optional<int32_t> ParseLeaveLine(std::string_view message);
