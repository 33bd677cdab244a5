// The match roster driven by a script of relay and channel events taken from
// the input: whatever a hostile client says, and in whatever order things
// happen, every line the roster sends must be one a client of ours reads,
// within the line bound, and only to channels it has open.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "protocol/MatchLines.h"
#include "server/MatchRoster.h"

namespace {

// Reads the script: one byte of operation, then its arguments.
struct TScript {
  const uint8_t* At;
  const uint8_t* End;
  bool More() const { return At < End; }
  uint8_t Byte() { return At < End ? *At++ : 0; }
  // A line: the bytes up to the next LF (or the end), without it.
  std::string_view Line() {
    const uint8_t* start = At;
    while (At < End && *At != '\n') ++At;
    std::string_view line(reinterpret_cast<const char*>(start), std::size_t(At - start));
    if (At < End) ++At;
    return line;
  }
};

void Check(const TRosterOutput& out, std::set<TChannelId>& open) {
  for (const TChannelSend& send : out.Sends) {
    FUZZ_CHECK(open.count(send.To) == 1);
    FUZZ_CHECK(!send.Line.empty() && send.Line.back() == '\n');
    FUZZ_CHECK(send.Line.size() <= MatchLineMax);
    std::string_view body(send.Line);
    body.remove_suffix(1);
    FUZZ_CHECK(body.find('\n') == std::string_view::npos);
    FUZZ_CHECK(ParseMatchServerLine(body).has_value());
  }
  for (TChannelId id : out.Close) open.erase(id);
  for (int slot : out.CloseSlots) FUZZ_CHECK(slot >= 1 && slot <= MaxSlot);
  for (const std::string& line : out.Log) FUZZ_CHECK(line.find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRoundRules rules;
  rules.ScoreLimit = 3;
  rules.TimeLimitS = 60;
  TMatchRoster roster(rules);
  TScript script{data, data + size};
  std::set<TChannelId> open;
  int64_t now = 0;
  // Relay ports are 40000 + slot from one address, so a script can prove a slot.
  while (script.More()) {
    const uint8_t op = script.Byte();
    const int slot = script.Byte() % (MaxSlot + 2);
    const TChannelId id = script.Byte() % 8;
    TRosterOutput out;
    switch (op % 11) {
      case 0: out = roster.RelayHeld(slot, 0x7F000001, uint16_t(40000 + slot)); break;
      case 1: out = roster.RelayGone(slot); break;
      case 2: out = roster.RelayState(slot, script.Byte() % 3, script.Byte() % 2 ? 100 : 0, now); break;
      case 3:
        out = roster.ChannelOpened(id, 0x7F000001, now);
        open.insert(id);
        break;
      case 4: {
        const std::string_view line = script.Line();
        if (open.count(id)) out = roster.ChannelLine(id, line, now);
        break;
      }
      case 5:
        out = roster.ChannelClosed(id);
        open.erase(id);
        break;
      case 6:
        now += script.Byte() * 50;
        out = roster.Tick(now);
        break;
      case 7: out = roster.Kick(slot); break;
      case 8: out = roster.EndRound(now); break;
      case 9: out = roster.ChooseMap(std::string(script.Line()), now); break;
      default: {
        // A hello that proves the slot, with a name from the input.
        const std::string name(script.Line());
        const std::string hello = "hello 1 " + std::to_string(slot) + " " + std::to_string(40000 + slot) + " " + name;
        if (open.count(id)) out = roster.ChannelLine(id, hello, now);
        break;
      }
    }
    Check(out, open);
    FUZZ_CHECK(roster.ChannelCount() <= open.size());
  }
  return 0;
}
