// Whole messages over a connection that takes only part of what it is given.
#include "bots/fleet/BotLink.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

namespace {

// Takes, call by call, the counts it was given (none: the call fails), then
// everything.
class TStingyLink : public TBotLink {
public:
  explicit TStingyLink(std::deque<std::optional<std::size_t>> takes) : FTakes(std::move(takes)) {}
  // Takes everything once the scripted counts run out; a count larger than the bytes offered is
  // clipped to their size, and a nullopt count appends nothing and reports failure.
  std::optional<std::size_t> SendSome(std::string_view bytes) override {
    std::optional<std::size_t> take = bytes.size();
    if (!FTakes.empty()) {
      take = FTakes.front();
      FTakes.pop_front();
    }
    // Only the accepted prefix reaches FWire, as on a real stream: with takes {2} and "1/2/",
    // FWire gains "1/" and 2 is returned.
    if (take) FWire += bytes.substr(0, std::min(*take, bytes.size()));
    return take ? std::optional(std::min(*take, bytes.size())) : std::nullopt;
  }
  // Receive, shutdown and port are inert; these cases exercise only sending.
  std::optional<std::size_t> Receive(std::span<char>) override { return 0; }
  void ShutdownWrite() override {}
  uint16_t LocalPort() const override { return 0; }
  std::string FWire;  // what went onto the stream

private:
  std::deque<std::optional<std::size_t>> FTakes;
};

TEST(SendMessage, NeverLeavesHalfAMessageBehind) {
  const struct {
    const char* Name;
    std::string Pending;
    std::deque<std::optional<std::size_t>> Takes;
    TSendResult Result;
    std::string Wire;
    std::string PendingAfter;
  } cases[] = {
      {"taken whole", "", {}, TSendResult::Sent, "1/2/", ""},
      {"taken in part: the rest goes first next time", "", {2}, TSendResult::Sent, "1/", "2/"},
      {"not taken at all: dropped whole", "", {0}, TSendResult::Dropped, "", ""},
      {"the rest of the last, then this", "x/", {2}, TSendResult::Sent, "x/1/2/", ""},
      {"the rest of the last still not through: this is dropped", "xy/", {1}, TSendResult::Dropped, "x", "y/"},
      {"failing on the rest", "x/", {std::nullopt}, TSendResult::Failed, "", "x/"},
      {"failing on the message", "", {std::nullopt}, TSendResult::Failed, "", ""},
  };
  // Each case starts SendMessage with leftover Pending bytes; for example, pending "xy/" with a
  // take of 1 puts "x" on the wire, keeps "y/" pending and drops the new message unsent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh link per case keeps one case's scripted takes from reaching the next.
    TStingyLink link(c.Takes);
    std::string pending = c.Pending;
    EXPECT_EQ(SendMessage(link, pending, "1/2/"), c.Result);
    EXPECT_EQ(link.FWire, c.Wire);
    EXPECT_EQ(pending, c.PendingAfter);
  }
}

}  // namespace
