/*
 * Encodes and decodes the fixed-size LAN discovery datagrams. Header writes the magic, version,
 * kind and nonce into a zeroed buffer of DiscoveryDatagramSize bytes, and the builders write their
 * fields on top at fixed big-endian offsets. The parsers accept a datagram only when its header,
 * version and kind match and every unused byte is zero, then read the same offsets back. Version 2
 * answers also carry the match port, placed after the whole name area.
 */
#include "protocol/Discovery.h"

#include <algorithm>

namespace {

// Layout: magic 0..3, version 4, kind 5, nonce 6..9; an answer then has the
// address 10..13, port 14..15, players 16, map-name length 17, name 18..81,
// and in version 2 the match channel's port 82..83.
constexpr std::string_view Magic = "DRVX";
constexpr char QueryKind = 'Q';
constexpr char AnswerKind = 'A';
constexpr std::size_t QueryEnd = 10;
constexpr std::size_t NameAt = 18;
// 18 + 64 = 82, so the match port sits after the full name area whatever the name's length, and it
// ends at 84, inside the 96 bytes.
constexpr std::size_t MatchPortAt = NameAt + DiscoveryMapNameMax;
constexpr std::size_t MatchPortEnd = MatchPortAt + 2;

void PutU32(std::string& d, std::size_t at, uint32_t v) {
  // Most significant byte first: i = 0 shifts by 24, so 0x0A000001 becomes the bytes 0A 00 00 01.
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

// Either version is accepted on input; the version byte then decides the answer's layout.
bool KnownVersion(uint8_t version) { return version == DiscoveryVersion || version == DiscoveryVersionMatchPort; }

std::string Header(char kind, uint8_t version, uint32_t nonce) {
  // Starting from all zeros is what leaves the padding and any unused name tail zero, which both
  // parsers demand.
  std::string d(DiscoveryDatagramSize, '\0');
  d.replace(0, Magic.size(), Magic);
  d[4] = static_cast<char>(version);
  d[5] = kind;
  PutU32(d, 6, nonce);
  return d;
}

bool HasHeader(std::string_view d, char kind) {
  return d.size() == DiscoveryDatagramSize && d.substr(0, Magic.size()) == Magic &&
         KnownVersion(static_cast<uint8_t>(d[4])) && d[5] == kind;
}

// The padding is part of the format: a datagram with anything in it is some
// other format (or version) that happens to share the header.
bool ZeroBetween(std::string_view d, std::size_t from, std::size_t to) {
  return std::all_of(d.begin() + from, d.begin() + to, [](char c) { return c == '\0'; });
}

}  // namespace

std::string BuildDiscoveryQuery(const TDiscoveryQuery& query) {
  return Header(QueryKind, query.Version, query.Nonce);
}

std::string BuildDiscoveryAnswer(const TDiscoveryAnswer& answer) {
  std::string d = Header(AnswerKind, answer.Version, answer.Nonce);
  PutU32(d, 10, answer.Address);
  PutU16(d, 14, answer.Port);
  d[16] = static_cast<char>(answer.Players);
  // A name longer than 64 bytes is cut to 64, so the length always fits the single byte at 17 and
  // never reaches the match port.
  const std::size_t length = std::min(answer.MapName.size(), DiscoveryMapNameMax);
  d[17] = static_cast<char>(length);
  d.replace(NameAt, length, answer.MapName, 0, length);
  // A version 1 answer leaves bytes 82..83 zero, as a version 1 parser demands zeros everywhere
  // past the name.
  if (answer.Version == DiscoveryVersionMatchPort) PutU16(d, MatchPortAt, answer.MatchPort);
  return d;
}

std::optional<TDiscoveryQuery> ParseDiscoveryQuery(std::string_view datagram) {
  // A query carries nothing after its nonce, so bytes 10..95 must all be zero.
  if (!HasHeader(datagram, QueryKind) || !ZeroBetween(datagram, QueryEnd, datagram.size())) return std::nullopt;
  return TDiscoveryQuery{GetU32(datagram, 6), static_cast<uint8_t>(datagram[4])};
}

std::optional<TDiscoveryAnswer> ParseDiscoveryAnswer(std::string_view datagram) {
  if (!HasHeader(datagram, AnswerKind)) return std::nullopt;
  const auto version = static_cast<uint8_t>(datagram[4]);
  const auto length = static_cast<uint8_t>(datagram[17]);
  // A larger length would make the name run into the match port or past the name area; rejecting
  // it keeps the substr below within bytes 18..81.
  if (length > DiscoveryMapNameMax) return std::nullopt;
  const bool withMatchPort = version == DiscoveryVersionMatchPort;
  // In version 2 only bytes 82..83 are exempt: with a 5-byte name, bytes 23..81 and 84..95 must be
  // zero.
  if (withMatchPort ? !ZeroBetween(datagram, NameAt + length, MatchPortAt) ||
                          !ZeroBetween(datagram, MatchPortEnd, datagram.size())
                    : !ZeroBetween(datagram, NameAt + length, datagram.size()))
    return std::nullopt;
  const uint16_t port = GetU16(datagram, 14);
  if (port == 0) return std::nullopt;  // nothing a lobby could connect to
  return TDiscoveryAnswer{GetU32(datagram, 6),
                          GetU32(datagram, 10),
                          port,
                          static_cast<uint8_t>(datagram[16]),
                          std::string(datagram.substr(NameAt, length)),
                          version,
                          withMatchPort ? GetU16(datagram, MatchPortAt) : uint16_t(0)};
}
