// The log queue for a slow log reader: bounded, and the reader learns how
// many lines it missed, at the place it missed them.
#include <gtest/gtest.h>

#include <string>

#include "server/LogQueue.h"

namespace {

TEST(LogQueue, EndsEachLineAndKeepsTheOrder) {
  TLogQueue log(100);
  log.Push("connect slot 1");
  log.Push("players 1");
  EXPECT_EQ(log.Pending(), "connect slot 1\nplayers 1\n");
  log.Consume(8);
  EXPECT_EQ(log.Pending(), "slot 1\nplayers 1\n");
}

TEST(LogQueue, CountsWhatDoesNotFitAndSaysSoOnceThereIsRoom) {
  TLogQueue log(30);
  log.Push("0123456789abcdefghi");  // 20 bytes with its line end
  log.Push("0123456789");           // 11: does not fit
  log.Push("tiny");                 // would fit, but comes after the gap
  EXPECT_EQ(log.Dropped(), 2u);
  EXPECT_EQ(log.Pending(), "0123456789abcdefghi\n");

  // Written out: the notice goes in at once, before any later line.
  log.Consume(20);
  EXPECT_EQ(log.Pending(), DroppedLogLines(2) + "\n");
  EXPECT_EQ(log.Dropped(), 0u);
  log.Push("after");
  EXPECT_EQ(log.Pending(), DroppedLogLines(2) + "\nafter\n");
  EXPECT_EQ(DroppedLogLines(1), "log: 1 line dropped");
}

TEST(LogQueue, StaysBoundedWithNobodyReading) {
  TLogQueue log(1000);
  for (int i = 0; i < 100000; ++i) log.Push("connect slot 0 from 127.0.0.1:" + std::to_string(i));
  EXPECT_LE(log.Pending().size(), 1000u);
  EXPECT_GT(log.Dropped(), 99000u);
}

}  // namespace
