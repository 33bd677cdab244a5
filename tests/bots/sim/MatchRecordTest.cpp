// A recorded match: eight bots on each shipped map, every state line and
// every hit folded into one fingerprint. The rules and the bots are
// deterministic, so a change to either that was not meant to change play
// shows here first. When a change is meant to, record the new figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "bots/sim/Match.h"
#include "tests/support/Fingerprint.h"
#include "tests/support/GameContent.h"

namespace {

constexpr int RecordTicks = 3000;  // five minutes of play

uint64_t RecordMatch(const std::string& map) {
  TMatch match(content::MapsDir().parent_path(), map);
  for (int i = 0; i < 8; ++i) match.AddBot(i % 2, 1 + i % 3);
  match.RecordHits();
  TFingerprint print;
  for (int t = 0; t < RecordTicks; ++t) {
    match.Tick();
    for (const std::string& line : match.LastLines()) print.Add(line);
  }
  for (const TMatchHit& hit : match.Hits())
    print.Add(std::to_string(hit.Tick) + ":" + std::to_string(hit.Shooter) + ">" + std::to_string(hit.Target));
  return print.Value();
}

class MatchRecord : public testing::TestWithParam<std::string> {};

TEST_P(MatchRecord, LinesAndHitsAreAsRecorded) {
  const std::map<std::string, uint64_t> recorded = {
      {"canyon.map", 14943825246302078427ull},
      {"default.map", 11150450113688516139ull},
      {"factory.map", 2248466192976722490ull},
  };
  const uint64_t now = RecordMatch(GetParam());
  const auto it = recorded.find(GetParam());
  ASSERT_NE(it, recorded.end()) << "no record for a new map: its fingerprint is " << now;
  EXPECT_EQ(now, it->second) << "the match went otherwise; its fingerprint is now " << now;
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, MatchRecord, testing::ValuesIn(content::ShippedMaps()),
                         [](const auto& info) { return content::MapTestName(info.param); });

}  // namespace
