/*
 * Checks that BuildStateLine writes each field as signed decimal followed by a slash, that
 * ParseStateLine reads those bytes back into an equal TStateLine, and that the parser rejects bad
 * callsigns, malformed numbers and incomplete lines.
 */
#include "protocol/StateLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

namespace {

TEST(StateLine, BuildsTheWireBytesAndParsesThemBack) {
  struct TCase {
    TStateLine Line;
    std::string_view Wire;
  };
  // The INT32_MIN and INT32_MAX rows show that full 32-bit values keep their minus sign and every
  // digit both ways.
  const TCase cases[] = {
      {{4, 730, 530, 4, 0, 1, 1, 100}, "4/730/530/4/0/1/1/100/"},
      {{2, -60, INT32_MIN, 0, 1, 0, 0, 0}, "2/-60/-2147483648/0/1/0/0/0/"},
      {{10, INT32_MAX, -1, 2, 0, 1, 0, 55}, "10/2147483647/-1/2/0/1/0/55/"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BuildStateLine(c.Line), c.Wire);
    EXPECT_EQ(ParseStateLine(c.Wire), c.Line) << c.Wire;
  }
  // Before the handshake the callsign is 0: built, but no receiver takes it.
  EXPECT_EQ(BuildStateLine({0, 0, 0, 0, 0, 0, 0, 100}), "0/0/0/0/0/0/0/100/");
}

TEST(StateLine, IgnoresBadCallsignsNumbersAndIncompleteLines) {
  // Accepted callsigns run from 1 to 10, and every field, including the eighth, must be plain
  // digits (optionally negative) closed by a slash.
  for (std::string_view line : {
           "0/730/530/4/0/1/1/100/",   // no slot yet
           "11/730/530/4/0/1/1/100/",  // beyond the table
           "-1/730/530/4/0/1/1/100/",
           "4/x/530/4/0/1/1/100/",
           "4//530/4/0/1/1/100/",
           "4/730/530/4/0/1/1/+100/",
           "4/730/530/4/0/1/1/100",  // last field never closed
           "4/730/530/4/0/1/1/",
       }) {
    EXPECT_FALSE(ParseStateLine(line)) << line;
  }
  // Ten is the upper bound, and it is accepted even with every other field zero.
  EXPECT_TRUE(ParseStateLine("10/0/0/0/0/0/0/0/"));
}

}  // namespace
