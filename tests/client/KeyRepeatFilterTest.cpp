// Key-ups under X11's auto-repeat: a release paired with a press of the same
// key at the same timestamp is a repeat and never reaches the rules; any
// other release does, after the wait or before the next key.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "client/KeyRepeatFilter.h"

namespace {

using TTimer = TKeyRepeatFilter::TTimer;

// The codes are arbitrary test values; KeypadEnter is kept apart from Enter so a case can check
// that the filter pairs releases by key code alone.
constexpr int Enter = 13, KeypadEnter = 14, Left = 37, Right = 39;

// Release and RepeatRelease both call Release, with the repeat flag false and true respectively;
// WaitOver ignores Key and Time.
enum class TKind { Press, Release, RepeatRelease, WaitOver };

// One call to the filter and the step it must return; Key and Time feed Press or Release, while
// KeyUp and Timer are the expected fields of the step.
struct TEvent {
  TKind Kind;
  int Key = 0;
  uint64_t Time = 0;
  // What the window is told.
  std::optional<int> KeyUp = std::nullopt;
  // Keep is the default, so an event that leaves the timer alone and reports no key-up needs only
  // its kind, key and time.
  TTimer Timer = TTimer::Keep;
};

struct TCase {
  const char* Name;
  std::vector<TEvent> Events;
};

TEST(KeyRepeatFilter, OnlyUnpairedReleasesReachTheRules) {
  // Every case runs from an empty filter, so a case's first Release always starts the wait and
  // nothing is reported before it.
  const TCase cases[] = {
      {"a held key through unflagged release/press pairs",
       {{TKind::Press, Enter, 1000},
        {TKind::Release, Enter, 1660, std::nullopt, TTimer::Start},
        {TKind::Press, Enter, 1660, std::nullopt, TTimer::Stop},
        {TKind::RepeatRelease, Enter, 1700},
        {TKind::Press, Enter, 1700},
        {TKind::Release, Enter, 1740, std::nullopt, TTimer::Start},
        {TKind::Press, Enter, 1740, std::nullopt, TTimer::Stop},
        {TKind::WaitOver}}},
      {"a real release counts after the wait, once",
       {{TKind::Press, Enter, 100},
        {TKind::Release, Enter, 200, std::nullopt, TTimer::Start},
        {TKind::WaitOver, 0, 0, Enter},
        {TKind::WaitOver}}},
      {"a waiting release counts before another key at the same moment",
       {{TKind::Release, Enter, 200, std::nullopt, TTimer::Start},
        {TKind::Press, Right, 200, Enter, TTimer::Stop},
        {TKind::WaitOver}}},
      {"another key with the same meaning is another key",
       {{TKind::Release, Enter, 200, std::nullopt, TTimer::Start},
        {TKind::Press, KeypadEnter, 200, Enter, TTimer::Stop}}},
      {"released, then pressed again later: a key-up, then a key-down",
       {{TKind::Release, Enter, 400, std::nullopt, TTimer::Start},
        {TKind::Press, Enter, 401, Enter, TTimer::Stop},
        {TKind::WaitOver}}},
      {"a second release lets the first count and waits itself",
       {{TKind::Release, Left, 10, std::nullopt, TTimer::Start},
        {TKind::Release, Right, 10, Left, TTimer::Start},
        {TKind::WaitOver, 0, 0, Right}}},
      {"a flagged release leaves the waiting one waiting",
       {{TKind::Release, Enter, 10, std::nullopt, TTimer::Start},
        {TKind::RepeatRelease, Right, 11},
        {TKind::WaitOver, 0, 0, Enter}}},
  };
  for (const TCase& c : cases) {
    // A new filter per case keeps a release still waiting at the end of one case from counting in
    // the next.
    TKeyRepeatFilter filter;
    int n = 0;
    for (const TEvent& e : c.Events) {
      // The trace names the case and the event's index in it, so a failed expectation points at
      // the exact call.
      SCOPED_TRACE(testing::Message() << c.Name << ", event " << n++);
      TKeyRepeatFilter::TStep step;
      switch (e.Kind) {
        case TKind::Press: step = filter.Press(e.Key, e.Time); break;
        case TKind::Release: step = filter.Release(e.Key, e.Time, false); break;
        case TKind::RepeatRelease: step = filter.Release(e.Key, e.Time, true); break;
        case TKind::WaitOver: step = filter.WaitOver(); break;
      }
      EXPECT_EQ(step.KeyUp, e.KeyUp);
      // The enum is compared as int so that a mismatch prints as plain numbers.
      EXPECT_EQ(int(step.Timer), int(e.Timer));
    }
  }
}

}  // namespace
