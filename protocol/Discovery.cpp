#include "protocol/Discovery.h"

#include <algorithm>

namespace {

// Layout: magic 0..3, version 4, kind 5, nonce 6..9; an answer then has the
// address 10..13, port 14..15, players 16, map-name length 17, name 18..81.
constexpr std::string_view Magic = "DRVX";
constexpr char QueryKind = 'Q';
constexpr char AnswerKind = 'A';
constexpr std::size_t QueryEnd = 10;
constexpr std::size_t NameAt = 18;

void PutU32(std::string& d, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}
void PutU16(std::string& d, std::size_t at, uint16_t v) {
  d[at] = static_cast<char>(v >> 8);
  d[at + 1] = static_cast<char>(v & 0xFF);
}
uint32_t GetU32(std::string_view d, std::size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(d[at + i]);
  return v;
}
uint16_t GetU16(std::string_view d, std::size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(d[at]) << 8) | static_cast<uint8_t>(d[at + 1]));
}

std::string Header(char kind, uint32_t nonce) {
  std::string d(DiscoveryDatagramSize, '\0');
  d.replace(0, Magic.size(), Magic);
  d[4] = static_cast<char>(DiscoveryVersion);
  d[5] = kind;
  PutU32(d, 6, nonce);
  return d;
}

bool HasHeader(std::string_view d, char kind) {
  return d.size() == DiscoveryDatagramSize && d.substr(0, Magic.size()) == Magic &&
         static_cast<uint8_t>(d[4]) == DiscoveryVersion && d[5] == kind;
}

// The padding is part of the format: a datagram with anything in it is some
// other format (or version) that happens to share the header.
bool ZeroFrom(std::string_view d, std::size_t at) {
  return std::all_of(d.begin() + at, d.end(), [](char c) { return c == '\0'; });
}

}  // namespace

std::string BuildDiscoveryQuery(const TDiscoveryQuery& query) { return Header(QueryKind, query.Nonce); }

std::string BuildDiscoveryAnswer(const TDiscoveryAnswer& answer) {
  std::string d = Header(AnswerKind, answer.Nonce);
  PutU32(d, 10, answer.Address);
  PutU16(d, 14, answer.Port);
  d[16] = static_cast<char>(answer.Players);
  const std::size_t length = std::min(answer.MapName.size(), DiscoveryMapNameMax);
  d[17] = static_cast<char>(length);
  d.replace(NameAt, length, answer.MapName, 0, length);
  return d;
}

std::optional<TDiscoveryQuery> ParseDiscoveryQuery(std::string_view datagram) {
  if (!HasHeader(datagram, QueryKind) || !ZeroFrom(datagram, QueryEnd)) return std::nullopt;
  return TDiscoveryQuery{GetU32(datagram, 6)};
}

std::optional<TDiscoveryAnswer> ParseDiscoveryAnswer(std::string_view datagram) {
  if (!HasHeader(datagram, AnswerKind)) return std::nullopt;
  const auto length = static_cast<uint8_t>(datagram[17]);
  if (length > DiscoveryMapNameMax || !ZeroFrom(datagram, NameAt + length)) return std::nullopt;
  const uint16_t port = GetU16(datagram, 14);
  if (port == 0) return std::nullopt;  // nothing a lobby could connect to
  return TDiscoveryAnswer{GetU32(datagram, 6), GetU32(datagram, 10), port,
                          static_cast<uint8_t>(datagram[16]), std::string(datagram.substr(NameAt, length))};
}
