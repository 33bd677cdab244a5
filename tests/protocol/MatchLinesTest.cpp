/*
 * Checks the text-line protocol. BuildMatchLine turns each client or server line variant into its
 * wire bytes ending in LF. ParseMatchClientLine and ParseMatchServerLine read a line without its
 * LF back into a variant. TMatchCutter splits a byte stream into such lines. Round-trip tables pin
 * the exact bytes of each kind, two lists hold lines the parsers must refuse, and another shows
 * that the builder returns an empty string for values out of range or against the text rules. The
 * longest line of each kind is passed through a cutter to show it fits, and a last table exercises
 * the cutter's CR handling, bound and over-long state.
 */
#include "protocol/MatchLines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "protocol/MatchCutter.h"
#include "protocol/MatchText.h"

namespace {

// Repeats s n times. With a multi-byte character this gives text whose byte count is n times that
// character's size.
std::string Times(std::size_t n, std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out.append(s);
  return out;
}

// Two-, three- and four-byte characters, used to reach byte limits with fewer characters.
const std::string Ya = "\xD1\x8F";             // я
const std::string Kanji = "\xE5\xAD\x97";      // 字
const std::string Emoji = "\xF0\x9F\x98\x80";  // U+1F600

// The line as the cutter hands it on: without its LF.
std::string Bare(const std::string& built) { return built.substr(0, built.size() - 1); }

// Pairs a line value with its exact wire bytes. V is the client or the server variant.
template <typename V>
struct TWireCase {
  V Line;
  std::string Wire;  // with its LF
};

TEST(MatchLines, EveryClientKindHasItsWireBytesAndReadsBack) {
  // Numbers are plain decimal, and the free text comes last so it may hold spaces: "Anna Maria "
  // plus Ya reads back as one name. MatchVersionMax is written as 9999.
  const TWireCase<TMatchClientLine> cases[] = {
      {THelloLine{1, 3, 40512, "Anna"}, "hello 1 3 40512 Anna\n"},
      {THelloLine{MatchVersionMax, 10, 65535, "Anna Maria " + Ya}, "hello 9999 10 65535 Anna Maria " + Ya + "\n"},
      {THelloLine{1, 1, 1, "Player 1"}, "hello 1 1 1 Player 1\n"},
      {TSetNameLine{"Boris the 2nd"}, "name Boris the 2nd\n"},
      {TDiedLine{7}, "died 7\n"},
      {TDiedLine{0}, "died 0\n"},
      {TSayLine{TChatTo::All, "gg  wp "}, "chat all gg  wp \n"},
      {TSayLine{TChatTo::Team, "go left"}, "chat team go left\n"},
      {TPingLine{0}, "ping 0\n"},
      {TPongLine{4294967295u}, "pong 4294967295\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildMatchLine(c.Line), c.Wire);
    // The parsers take a line as the cutter yields it, so the LF is stripped first. Checking build
    // and parse against one wire fixes each kind's bytes in both directions.
    EXPECT_EQ(ParseMatchClientLine(Bare(c.Wire)), c.Line) << c.Wire;
  }
}

TEST(MatchLines, EveryServerKindHasItsWireBytesAndReadsBack) {
  // Absent player fields are written as "-". The name "- 1" still reads back because the name is
  // everything after the space that ends the fifth field. Round scores may go down to
  // -MatchScoreMax.
  const TWireCase<TMatchServerLine> cases[] = {
      {TWelcomeLine{1, 4, "Anna (2)"}, "welcome 1 4 Anna (2)\n"},
      {TCloseLine{TCloseCode::Refused, "no relay connection of yours holds slot 4"},
       "close refused no relay connection of yours holds slot 4\n"},
      {TCloseLine{TCloseCode::Version, "this server speaks version 1"}, "close version this server speaks version 1\n"},
      {TCloseLine{TCloseCode::Kicked, "bye"}, "close kicked bye\n"},
      {TCloseLine{TCloseCode::Flood, "too many lines"}, "close flood too many lines\n"},
      {TCloseLine{TCloseCode::Overlong, "a line over 512 bytes"}, "close overlong a line over 512 bytes\n"},
      {TCloseLine{TCloseCode::Shutdown, "the server stops"}, "close shutdown the server stops\n"},
      {TDeniedLine{TDeniedWhat::Name, "one name change in 5 s"}, "denied name one name change in 5 s\n"},
      {TDeniedLine{TDeniedWhat::Chat, "one message a second"}, "denied chat one message a second\n"},
      {TNamedLine{10, "Boris"}, "name 10 Boris\n"},
      {TPlayerLine{3, 1, 12, 4, 37, "Anna"}, "player 3 1 12 4 37 Anna\n"},
      {TPlayerLine{2, std::nullopt, 0, 0, std::nullopt, "Player 2"}, "player 2 - 0 0 - Player 2\n"},
      {TPlayerLine{1, 0, MatchCountMax, MatchCountMax, MatchRttMaxMs, "- 1"}, "player 1 0 999999 999999 60000 - 1\n"},
      {TLeftLine{6}, "left 6\n"},
      {TKillLine{2, 9}, "kill 2 9\n"},
      {TKillLine{0, 1}, "kill 0 1\n"},
      {TKillLine{5, 5}, "kill 5 5\n"},
      {TChatLine{TChatTo::All, 3, "hi all"}, "chat all 3 hi all\n"},
      {TChatLine{TChatTo::Team, 10, Emoji}, "chat team 10 " + Emoji + "\n"},
      {TRoundLine{TRoundState::Running, 3, 5, 30, 600, 412, "canyon.map"}, "round running 3 5 30 600 412 canyon.map\n"},
      {TRoundLine{TRoundState::Over, MatchScoreMax, 0, 0, 0, MatchSecondsMax, "my map.map"},
       "round over 9999 0 0 0 86400 my map.map\n"},
      {TRoundLine{TRoundState::Over, -3, -MatchScoreMax, 0, 0, 0, "a.map"}, "round over -3 -9999 0 0 0 a.map\n"},
      {TPingLine{123456}, "ping 123456\n"},
      {TPongLine{7}, "pong 7\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildMatchLine(c.Line), c.Wire);
    EXPECT_EQ(ParseMatchServerLine(Bare(c.Wire)), c.Line) << c.Wire;
  }
}

TEST(MatchLines, MalformedClientLinesAreIgnored) {
  // From these lines the ranges follow. The first hello number runs 1 to 9999, the second 1 to 10
  // and the third 1 to 65535. "died" takes 0 to 10, a name holds at most 16 characters and chat at
  // most 128. Leading zeros, signs, exponents, a trailing CR, a cut UTF-8 sequence, and a doubled,
  // leading or trailing space all refuse the line.
  const std::string lines[] = {
      "", " ", "hello", "HELLO 1 3 40512 Anna", "hallo 1 3 40512 Anna", " hello 1 3 40512 Anna",
      // Numbers have one spelling and a range.
      "hello 0 3 40512 Anna", "hello 10000 3 40512 Anna", "hello 1 0 40512 Anna", "hello 1 11 40512 Anna",
      "hello 1 03 40512 Anna", "hello 1 +3 40512 Anna", "hello 1 -3 40512 Anna", "hello 1 3 0 Anna",
      "hello 1 3 65536 Anna", "hello 1 3 4294967299 Anna", "hello 1 3 99999999999 Anna", "hello 1 3 4e4 Anna",
      // Exactly one space between fields, and the name after the last.
      "hello 1  3 40512 Anna", "hello\t1 3 40512 Anna", "hello 1 3 40512", "hello 1 3 40512 ",
      "hello 1 3 40512  Anna", "hello 1 3 40512 Anna ", "hello 1 3 40512 Anna\r", "hello 1 3 40512 An\xD1",
      "name", "name ", "name  Anna", "name " + std::string(17, 'a'), "name A\xE2\x80\x8B" "b",
      "died", "died 11", "died 1 2", "died 1 ", "died 00", "died -0",
      "chat", "chat all", "chat all ", "chat everyone hi", "chat All hi", "chat team hi\x1B[2J",
      "chat all " + std::string(129, 'a'),
      "ping", "ping -1", "ping 4294967296", "ping 01", "ping 1 2", "pong", "pong x",
      // Server kinds mean nothing from a client.
      "welcome 1 3 Anna", "left 3", "kill 1 2", "round running 0 0 0 0 0 a.map",
  };
  // The << shows the line that wrongly parsed.
  for (const std::string& line : lines) EXPECT_FALSE(ParseMatchClientLine(line)) << line;
}

TEST(MatchLines, MalformedServerLinesAreIgnored) {
  // Refused here are: slots outside 1 to 10; a player's second field other than 0, 1 or "-";
  // counts over 999999; round trip times over 60000; "-0" and "--1"; round scores beyond plus or
  // minus 9999; a negative third round field; seconds over 86400; and map names with folders, a
  // leading dot or 65 characters. "kill" takes 0 to 10 first and 1 to 10 second.
  const std::string lines[] = {
      "", "welcome", "welcome 1 3", "welcome 1 3 ", "welcome 0 3 Anna", "welcome 1 11 Anna", "welcome 1 3  Anna",
      "close", "close kicked", "close kicked ", "close banned you", "close Kicked you", "close kicked a\nb",
      "denied", "denied name", "denied ping too fast", "denied chat ",
      "name Anna", "name 0 Anna", "name 3", "name 3 ", "name 3 Anna\t",
      "player 3 1 0 0 0", "player 3 1 0 0 0 ", "player 3 2 0 0 0 Anna", "player 3 -1 0 0 0 Anna",
      "player 3 1 1000000 0 0 Anna", "player 3 1 0 1000000 0 Anna", "player 3 1 0 0 60001 Anna",
      "player 3 -- 0 0 0 Anna", "player 3  0 0 0 Anna", "player 3 1 0 0 - ", "player 0 1 0 0 0 Anna",
      "player 3 1 0 0 00 Anna",
      "left", "left 0", "left 11", "left 3 ", "left 3 4", "left  3",
      "kill 1", "kill 1 0", "kill 11 1", "kill 1 2 3", "kill 1 2 ",
      "chat all hi", "chat all 0 hi", "chat team 3", "chat team 3 ", "chat room 3 hi",
      "round", "round running 0 0 0 0 0", "round running 0 0 0 0 0 ", "round paused 0 0 0 0 0 a.map",
      "round over 10000 0 0 0 0 a.map", "round over -0 0 0 0 0 a.map", "round over -10000 0 0 0 0 a.map",
      "round over 0 0 -1 0 0 a.map", "round over --1 0 0 0 0 a.map", "round over - 0 0 0 0 a.map", "round over 0 0 10000 0 0 a.map", "round over 0 0 0 86401 0 a.map",
      "round over 0 0 0 0 86401 a.map", "round over 0 0 0 0 0 ../a.map", "round over 0 0 0 0 0 maps/a.map",
      "round over 0 0 0 0 0 .hidden", "round over 0 0 0 0 0 " + std::string(65, 'm'),
      "ping", "pong 4294967296", "pong 1 ",
      // Client kinds mean nothing from a server.
      "hello 1 3 40512 Anna", "died 3",
  };
  for (const std::string& line : lines) EXPECT_FALSE(ParseMatchServerLine(line)) << line;
}

TEST(MatchLines, NothingOutOfRangeOrAgainstTheTextRulesIsBuilt) {
  // Above all, no text may carry a line break into the stream: a name or a
  // message would then speak as another line.
  const TMatchClientLine client[] = {
      THelloLine{0, 3, 40512, "Anna"}, THelloLine{1, 11, 40512, "Anna"}, THelloLine{1, 3, 0, "Anna"},
      THelloLine{1, 3, 65536, "Anna"}, THelloLine{1, 3, 40512, ""}, THelloLine{1, 3, 40512, "Anna\nchat all x"},
      TSetNameLine{" Anna"}, TSetNameLine{std::string(17, 'a')}, TDiedLine{-1}, TDiedLine{11},
      TSayLine{TChatTo::All, "hi\nname Boris"}, TSayLine{TChatTo::Team, ""},
      TSayLine{static_cast<TChatTo>(7), "hi"},
  };
  // An empty string means the builder refused. line.index() names the failing variant alternative.
  // A cast value such as TChatTo 7 lies outside the enum's named values and is refused too.
  for (const auto& line : client) EXPECT_EQ(BuildMatchLine(line), "") << line.index();
  const TMatchServerLine server[] = {
      TWelcomeLine{1, 0, "Anna"}, TWelcomeLine{1, 3, "An\rna"},
      TCloseLine{static_cast<TCloseCode>(99), "why"}, TCloseLine{TCloseCode::Kicked, ""},
      TDeniedLine{TDeniedWhat::Chat, "a\nb"}, TNamedLine{11, "Anna"},
      TPlayerLine{3, 2, 0, 0, 0, "Anna"}, TPlayerLine{3, 1, -1, 0, 0, "Anna"}, TPlayerLine{3, 1, 0, 0, -1, "Anna"},
      TPlayerLine{3, 1, 0, MatchCountMax + 1, 0, "Anna"}, TLeftLine{0}, TKillLine{1, 0}, TKillLine{-1, 2},
      TChatLine{TChatTo::All, 0, "hi"}, TChatLine{TChatTo::All, 1, "a\nkill 1 2"},
      TRoundLine{TRoundState::Running, -MatchScoreMax - 1, 0, 0, 0, 0, "a.map"},
      TRoundLine{TRoundState::Running, 0, 0, 0, 0, MatchSecondsMax + 1, "a.map"},
      TRoundLine{TRoundState::Over, 0, 0, 0, 0, 0, "../../etc/passwd"},
      TRoundLine{static_cast<TRoundState>(2), 0, 0, 0, 0, 0, "a.map"},
  };
  // These mirror the parser's ranges: TKillLine{1, 0} builds nothing because the second kill field
  // starts at 1, while {0, 1} builds.
  for (const auto& line : server) EXPECT_EQ(BuildMatchLine(line), "") << line.index();
}

TEST(MatchLines, TheLongestLinesOfEachKindPassTheCutterWhole) {
  // Sixteen four-byte characters make the longest allowed name in bytes: 64.
  const std::string name16 = Times(16, Emoji);
  const TMatchServerLine longest[] = {
      TChatLine{TChatTo::Team, 10, Times(128, Kanji)},
      TChatLine{TChatTo::Team, 10, Times(96, Emoji)},
      TCloseLine{TCloseCode::Overlong, Times(128, Kanji)},
      TDeniedLine{TDeniedWhat::Name, Times(128, Kanji)},
      TPlayerLine{10, 1, MatchCountMax, MatchCountMax, MatchRttMaxMs, name16},
      TRoundLine{TRoundState::Running, MatchScoreMax, MatchScoreMax, MatchScoreMax, MatchSecondsMax, MatchSecondsMax,
                 Times(64, Emoji)},
      TWelcomeLine{MatchVersionMax, 10, name16},
  };
  for (const auto& line : longest) {
    const std::string wire = BuildMatchLine(line);
    ASSERT_FALSE(wire.empty()) << line.index();
    TMatchCutter cutter;
    const auto lines = cutter.Feed(wire);
    // One line out means the whole wire, LF included, stayed within MatchLineMax. For example, the
    // 128-character team chat is the 13-byte prefix "chat team 10 ", 384 bytes of text and the LF,
    // 398 bytes in all.
    ASSERT_EQ(lines.size(), 1u) << wire.size();
    EXPECT_EQ(ParseMatchServerLine(lines[0]), line);
  }
  const std::string hello = BuildMatchLine(THelloLine{MatchVersionMax, 10, 65535, name16});
  TMatchCutter cutter;
  // Two maximal client lines fed in one read must come out as two lines, so the bound applies to
  // each line, not to each read.
  const auto lines = cutter.Feed(hello + BuildMatchLine(TSayLine{TChatTo::Team, Times(128, Kanji)}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(ParseMatchClientLine(lines[0]));
  EXPECT_TRUE(ParseMatchClientLine(lines[1]));
}

// Reads are the chunks fed in order and Lines the lines expected without their line ends.
// BufferedAtEnd counts the bytes of an unfinished line, and Overlong says whether the cutter
// should end in its over-long state.
struct TCutCase {
  const char* What;
  std::vector<std::string> Reads;
  std::vector<std::string> Lines;
  std::size_t BufferedAtEnd = 0;
  bool Overlong = false;
};

// Splits a string into one-byte reads.
std::vector<std::string> Bytes(const std::string& s) {
  std::vector<std::string> out;
  for (char c : s) out.emplace_back(1, c);
  return out;
}

TEST(MatchCutter, CutsAtEachLfWithinTheBound) {
  const std::string max = std::string(511, 'a');  // with its LF, 512 bytes
  // Only one CR directly before the LF is dropped, and that CR counts toward the bound: 510 bytes
  // plus CR LF fit, while 511 plus CR LF do not. Once a line runs over, Overlong stays true, no
  // later line is handed on even from later reads, and nothing is held.
  const TCutCase cases[] = {
      {"joined", {"ping 1\npong 2\n"}, {"ping 1", "pong 2"}},
      {"split", {"pi", "ng 1\npo", "ng 2\n"}, {"ping 1", "pong 2"}},
      {"byte at a time", Bytes("ping 1\r\npong 2\n"), {"ping 1", "pong 2"}},
      {"CR LF", {"ping 1\r\n"}, {"ping 1"}},
      {"CR and LF in two reads", {"ping 1\r", "\n"}, {"ping 1"}},
      {"only one CR dropped", {"a\r\r\n"}, {"a\r"}},
      {"a CR inside stays", {"a\rb\n"}, {"a\rb"}},
      {"empty lines", {"\n\r\n\n"}, {"", "", ""}},
      {"a partial line waits", {"ping 1\npo"}, {"ping 1"}, 2},
      {"the longest line", {max + "\n"}, {max}},
      {"the longest line with CR", {max.substr(1) + "\r\n"}, {max.substr(1)}},
      {"the longest line byte at a time", Bytes(max + "\n"), {max}},
      {"the longest line unfinished", {max}, {}, 511},
      {"one byte over, LF", {max + "a\n"}, {}, 0, true},
      {"one byte over, CR LF", {max + "\r\n"}, {}, 0, true},
      {"over before its LF arrives", {max, "a"}, {}, 0, true},
      {"lines before it are kept, none after", {"ping 1\n" + max + "a\nping 2\n", "ping 3\n"}, {"ping 1"}, 0, true},
      {"a megabyte without LF", {std::string(1 << 20, 'x')}, {}, 0, true},
  };
  for (const TCutCase& c : cases) {
    // A fresh cutter per case, since an over-long state would silence every later case.
    TMatchCutter cutter;
    std::vector<std::string> got;
    for (const std::string& read : c.Reads) {
      for (std::string& line : cutter.Feed(read)) got.push_back(std::move(line));
      // Checked after every read: the cutter never holds MatchLineMax bytes, even when a megabyte
      // without LF arrives in one read.
      ASSERT_LT(cutter.Buffered(), MatchLineMax) << c.What;
    }
    EXPECT_EQ(got, c.Lines) << c.What;
    EXPECT_EQ(cutter.Buffered(), c.BufferedAtEnd) << c.What;
    EXPECT_EQ(cutter.Overlong(), c.Overlong) << c.What;
  }
}

}  // namespace
