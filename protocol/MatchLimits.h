#pragma once
// The numbers of the match channel (docs/match-channel.md): names, kills,
// the scoreboard, chat and rounds, on a TCP port beside the relay's.
#include <cstddef>
#include <cstdint>

// The channel listens on the game port + 1 (7772 beside the default 7771).
constexpr uint16_t MatchPortOffset = 1;

// The version a hello names and a welcome confirms.
constexpr int32_t MatchVersion = 1;
constexpr int32_t MatchVersionMax = 9999;

// One line, counting its LF (and a CR before it). A longer line closes the
// connection, so a receiver holds at most MatchLineMax - 1 bytes.
constexpr std::size_t MatchLineMax = 512;

// Names: 1..16 characters (code points). 16 four-byte characters are 64
// bytes, which every line with a name has room for.
constexpr std::size_t NameMaxChars = 16;
constexpr std::size_t NameMaxBytes = 64;
// Chat and reasons: 1..128 characters and at most 384 bytes, so any text of
// two- and three-byte characters (Cyrillic, CJK) gets all 128 characters and
// the longest chat line still fits in MatchLineMax.
constexpr std::size_t ChatMaxChars = 128;
constexpr std::size_t ChatMaxBytes = 384;
// A map's file name, as a round line names it.
constexpr std::size_t MapNameMaxChars = 64;
constexpr std::size_t MapNameMaxBytes = 256;

// Ranges of the numbers on the lines.
constexpr int32_t MatchCountMax = 999999;     // kills, deaths
constexpr int32_t MatchScoreMax = 9999;       // a team's score, the score limit
constexpr int32_t MatchSecondsMax = 86400;    // time limit, time left: one day
constexpr int32_t MatchRttMaxMs = 60000;      // a round trip longer than this is reported as this
constexpr uint32_t MatchTokenMax = 4294967295u;

// Rates the server holds each channel to (token buckets, server/TokenBucket.h).
constexpr int64_t NameChangeMs = 5000;        // one name in 5 s, the hello's included
constexpr int64_t ChatPerSecond = 1;          // chat lines...
constexpr int64_t ChatBurst = 3;              // ...with bursts of three; more are denied
constexpr int64_t DeathsPerSecond = 2;        // death reports; more are ignored
constexpr int64_t MatchLinesPerSecond = 20;   // every line from a client...
constexpr int64_t MatchLinesBurst = 40;       // ...beyond this the channel is closed
constexpr int64_t HelloWithinMs = 5000;       // a channel with no hello by then is closed
constexpr int64_t PingEveryMs = 2000;         // the server's pings, for the scoreboard's round trip
constexpr int RttStepMs = 5;                  // a round trip shown moves only by this much or more, so jitter sends no rows
