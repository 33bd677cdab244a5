/*
 * Checks how TFramer cuts a stream of slash-terminated fields into whole messages, for either
 * role. A table feeds its chunks in order through Feed, gathers every message returned, and
 * compares them and the bytes still pending with the expected ones. After each chunk it also
 * checks that no more than MaxMessage bytes are held. Helpers build state, handshake and padded
 * lines of exact lengths. A separate test passes a millisecond clock to Feed to show that a
 * message left unfinished for over a second is dropped.
 */
#include "protocol/Framer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Cp1251.h"

namespace {

// Builds an eight-field state line in which each field ends in "/". State(1) is 22 bytes, and a
// framer must see all eight slashes before it hands the line on.
std::string State(int callsign) { return std::to_string(callsign) + "/730/530/4/0/1/1/100/"; }

// A state line of exactly `length` characters, padded in its X field.
std::string StateOfLength(std::size_t length) {
  // These thirteen bytes are the last six fields, each "0/". The X field gets length minus 15
  // nines, so StateOfLength(255) pads it with 240, and length must be at least 15.
  const std::string rest = "/0/0/0/0/0/0/";
  return "1/" + std::string(length - 2 - rest.size(), '9') + rest;
}

// Builds a four-field handshake in CP1251, where each Cyrillic letter takes one byte. Its fixed
// part is 37 bytes, so a 218-byte map name gives exactly 255.
std::string Handshake(const std::string& map = "default.map") {
  return Utf8ToCp1251("id/10/" + map + "/Информация: в игре 10 человек/");
}

// Splits a string into one-byte reads, so a case can show a message assembled across as many Feed
// calls as it has bytes.
std::vector<std::string> Bytes(const std::string& s) {
  std::vector<std::string> out;
  for (char c : s) out.emplace_back(1, c);
  return out;
}

// One table row. Reads are the chunks given to Feed in order, Messages are the lines expected back
// in order, and BufferedAtEnd is the count of bytes of an unfinished message still held after the
// last read.
struct TFramerCase {
  const char* Name;
  TFramerRole Role;
  std::vector<std::string> Reads;
  std::vector<std::string> Messages;
  std::size_t BufferedAtEnd = 0;
};

// Lets gtest name a failing row instead of dumping its bytes.
void PrintTo(const TFramerCase& c, std::ostream* os) { *os << c.Name; }

class Framer : public ::testing::TestWithParam<TFramerCase> {};

TEST_P(Framer, TakesEveryCompleteMessageInOrderAndBoundsItsBuffer) {
  const TFramerCase& c = GetParam();
  // A fresh framer per row, so no row sees bytes left by another.
  TFramer framer(c.Role);
  std::vector<std::string> got;
  for (const std::string& read : c.Reads) {
    for (std::string& m : framer.Feed(read)) got.push_back(std::move(m));
    // Checked after every read, not only at the end, so a row that holds too much only partway
    // through still fails.
    ASSERT_LE(framer.Buffered(), MaxMessage);
  }
  EXPECT_EQ(got, c.Messages);
  EXPECT_EQ(framer.Buffered(), c.BufferedAtEnd);
}

// Short names keep the table rows on one line.
const auto S = TFramerRole::Server;
const auto C = TFramerRole::Client;

// Each row's Name also becomes its test name through the lambda at the end. In
// ServerGarbageClosedByTheNextFields, the 256 bytes of 'x' and State(1) form one eight-field
// message whose first field is the x's followed by "1", so it is dropped whole and only State(2)
// comes out.
INSTANTIATE_TEST_SUITE_P(
    Table, Framer,
    ::testing::Values(
        // Server role: "f" opens a 2-field leave line, anything else 8 fields.
        TFramerCase{"ServerJoined", S, {State(1) + State(2)}, {State(1), State(2)}},
        TFramerCase{"ServerSplit", S, {"1/730/53", "0/4/0/1/1/100/"}, {State(1)}},
        TFramerCase{"ServerByteAtATime", S, Bytes(State(1) + "f/3/" + State(2)),
                    {State(1), "f/3/", State(2)}},
        TFramerCase{"ServerStateThenLeave", S, {State(1) + "f/1/"}, {State(1), "f/1/"}},
        TFramerCase{"ServerLeaveSplitInItsCallsign", S, {"f/1", "0/"}, {"f/10/"}},
        TFramerCase{"ServerEmptyFields", S, {"////////f//"}, {"////////", "f//"}},
        TFramerCase{"ServerPartialWaits", S, {State(1) + "2/0/0/"}, {State(1)}, 6},
        TFramerCase{"ServerLongestKept", S, {StateOfLength(255)}, {StateOfLength(255)}},
        TFramerCase{"ServerOverLongDroppedNextTaken", S, {StateOfLength(256) + State(2)},
                    {State(2)}},
        TFramerCase{"ServerOverLongAcrossReadsDropped", S,
                    {StateOfLength(256).substr(0, 200), StateOfLength(256).substr(200) + State(2)},
                    {State(2)}},
        // Split anywhere, an over-long line is still dropped whole and the
        // lines after it kept: by a 4 KiB read, or right after byte 255.
        TFramerCase{"ServerOverLongSplitByAReadBuffer", S,
                    {StateOfLength(4097).substr(0, 4096), StateOfLength(4097).substr(4096) + State(2)},
                    {State(2)}},
        TFramerCase{"ServerOverLongSplitAfter255", S,
                    {StateOfLength(300).substr(0, 255), StateOfLength(300).substr(255, 30),
                     StateOfLength(300).substr(285) + State(2)},
                    {State(2)}},
        // Bytes with no "/" are one message that never ends: nothing is
        // kept past 255 bytes, and the fields after them close it.
        TFramerCase{"ServerGarbageClosedByTheNextFields", S,
                    {std::string(255, 'x'), "x", State(1), State(2)},
                    {State(2)}},
        TFramerCase{"ServerGarbageByteAtATime", S, Bytes(std::string(300, 'x')), {}, 0},

        // Client role: "id" opens a 4-field handshake line, anything else 8 fields.
        TFramerCase{"ClientHandshakeThenState", C, {Handshake() + State(2)},
                    {Handshake(), State(2)}},
        TFramerCase{"ClientLoneIWaitsForTheSecondByte", C, {"i", "d/3/m/t/"}, {"id/3/m/t/"}},
        TFramerCase{"ClientByteAtATime", C, Bytes(Handshake() + State(1) + State(2)),
                    {Handshake(), State(1), State(2)}},
        TFramerCase{"ClientSplitHandshake", C, {Handshake().substr(0, 20), Handshake().substr(20)},
                    {Handshake()}},
        TFramerCase{"ClientJoinedStates", C, {State(1) + State(2)}, {State(1), State(2)}},
        TFramerCase{"ClientLeaveTagMeansNothing", C, {"f/1/"}, {}, 4},
        TFramerCase{"ClientEmptyFields", C, {"id////////////"}, {"id////", "////////"}},
        TFramerCase{"ClientLongestHandshakeKept", C, {Handshake(std::string(218, 'm'))},
                    {Handshake(std::string(218, 'm'))}},
        TFramerCase{"ClientOverLongHandshakeDroppedNextTaken", C,
                    {Handshake(std::string(219, 'm')) + State(3)},
                    {State(3)}},
        TFramerCase{"ClientOverLongStateSplitThenHandshake", C,
                    {StateOfLength(4097).substr(0, 4096), StateOfLength(4097).substr(4096) + Handshake()},
                    {Handshake()}}),
    [](const ::testing::TestParamInfo<TFramerCase>& info) { return std::string(info.param.Name); });

TEST(FramerTime, AMessageAbandonedForMoreThanASecondIsDropped) {
  for (const TFramerRole role : {S, C}) {
    TFramer framer(role);
    // Times are in milliseconds. The half message is held until more bytes arrive.
    EXPECT_TRUE(framer.Feed("1/730/53", 10000).empty());
    // Within the second its rest still completes it...
    EXPECT_EQ(framer.Feed("0/4/0/1/1/100/", 11000), std::vector<std::string>{State(1)});
    // ...after it, what comes next starts afresh, and so does an over-long
    // message's tail once it has lapsed.
    framer.Feed("2/730/53", 20000);
    // This read comes 1001 ms after "2/730/53", one more than the 1000 ms gap that still completed
    // State(1). The old part has lapsed, so State(3) stands alone.
    EXPECT_EQ(framer.Feed(State(3), 21001), std::vector<std::string>{State(3)});
    // 300 bytes without a slash form an over-long message that is not kept. State(4), arriving
    // 1001 ms later, is not taken as its tail.
    framer.Feed(std::string(300, 'x'), 30000);
    EXPECT_EQ(framer.Feed(State(4), 31001), std::vector<std::string>{State(4)});
    // Nothing of either lapsed message is still held.
    EXPECT_EQ(framer.Buffered(), 0u);
  }
}

// Guards the table's boundary rows: if a helper's fixed part changed, the 255 and 256 cases would
// no longer straddle the limit.
TEST(FramerLengths, PaddedLinesHaveTheLengthsTheTableRelies) {
  EXPECT_EQ(StateOfLength(255).size(), 255u);
  EXPECT_EQ(StateOfLength(256).size(), 256u);
  EXPECT_EQ(Handshake(std::string(218, 'm')).size(), 255u);
  EXPECT_EQ(Handshake(std::string(219, 'm')).size(), 256u);
}

}  // namespace
