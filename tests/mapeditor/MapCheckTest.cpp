// A map's file read as cells and written back, and whether it plays: the
// shipped maps pass; a table of broken ones says what and where.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "mapeditor/core/MapCheck.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/MapBuilder.h"

namespace {

// Joins problems as one "row,column: text" line each, so a failing expectation prints every
// problem at once, and no problems compare equal to "".
std::string Shown(const std::vector<TMapProblem>& problems) {
  std::string text;
  for (const TMapProblem& p : problems)
    text += std::to_string(p.Row) + "," + std::to_string(p.Column) + ": " + p.Text + "\n";
  return text;
}

class ShippedMap : public testing::TestWithParam<std::string> {};

// Read and written again, a map is the same bytes; and it plays.
TEST_P(ShippedMap, IsReadWrittenBackWholeAndPlays) {
  const std::string bytes = ReadFile(content::MapsDir() / GetParam());
  // Reading must report nothing, and writing the cells back must give the very same bytes, line
  // endings included.
  const TMapReading reading = ReadMapText(bytes);
  EXPECT_EQ(Shown(reading.Problems), "");
  EXPECT_EQ(MapText(reading.Cells), bytes);
  EXPECT_EQ(Shown(CheckMapPlay(reading.Cells)), "");
}

// The name lambda turns each map's file name into a valid test name, so each shipped map runs as
// its own test.
INSTANTIATE_TEST_SUITE_P(Content, ShippedMap, testing::ValuesIn(content::ShippedMaps()),
                         [](const auto& info) { return content::MapTestName(info.param); });

// A file whose shape is wrong says so line by line and cell by cell, and a
// line ended any way the game accepts is read alike.
TEST(MapText, AWrongShapeIsToldWhere) {
  const std::string good = TMapBuilder('1').Rows(30, 30, '5').Object(5, 6, 'c').Text();
  const auto with = [](int line, std::string text) {
    return TMapBuilder('1').Rows(30, 30, '5').Object(5, 6, 'c').Line(line, std::move(text)).Text();
  };
  // Drops every CR. The LF-only case must still be written back as good, so the writer emits CRLF
  // whatever the file used.
  std::string lfOnly;
  for (const char ch : good)
    if (ch != '\r') lfOnly += ch;
  // A problem with the whole file carries row 0 and column 0, and a row of the wrong length
  // carries column 0. A bad character carries its 1-based column: nine '1's then 'x' puts it at
  // column 10. The short case cuts the file before its last line, an object row of 40 zeros.
  const struct {
    const char* Name;
    std::string Bytes;
    std::vector<TMapProblem> Problems;
  } cases[] = {
      {"whole", good, {}},
      {"LF alone ends lines too", lfOnly, {}},
      {"a line short", good.substr(0, good.rfind("0000000000000000000000000000000000000000\r\n")),
       {{0, 0, "the file has 60 lines; a map has 61: the title, 30 terrain rows, 30 object rows"}}},
      {"a line more", good + "extra\r\n",
       {{0, 0, "the file has 62 lines; a map has 61: the title, 30 terrain rows, 30 object rows"}}},
      {"a short terrain row", with(7, std::string(39, '1')),
       {{7, 0, "terrain row 7 has 39 characters; a row has 40"}}},
      {"no digit", with(3, std::string(9, '1') + "x" + std::string(30, '1')),
       {{3, 10, "'x' is no terrain digit (0..9)"}}},
      {"no object", with(31 + 1, "z" + std::string(39, '0')), {{2, 1, "'z' is no object (0, a..e)"}}},
      {"a byte past ASCII", with(2, "\xC0" + std::string(39, '1')), {{2, 1, "byte 0xC0 is no terrain digit (0..9)"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMapReading reading = ReadMapText(c.Bytes);
    // Problems are compared whole, so their count, order and exact text all matter.
    EXPECT_EQ(reading.Problems, c.Problems);
    if (c.Problems.empty()) {
      EXPECT_EQ(MapText(reading.Cells), good);
    }
  }
}

// Broken on purpose, from the default map: each says what and where.
TEST(MapPlay, WhatKeepsAMapFromPlayingIsToldWhere) {
  const TMapReading shipped = ReadMapText(ReadFile(content::MapsDir() / "default.map"));
  ASSERT_TRUE(shipped.Problems.empty());
  // Rows and columns here are 1-based and inclusive, like the problem positions, so set(m, 4, 1,
  // 4, 6, d) writes Terrain[3][0..5].
  const auto set = [](TMapCells& cells, int r1, int c1, int r2, int c2, char digit) {
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) cells.Terrain[r - 1][c - 1] = digit;
  };
  const struct {
    const char* Name;
    std::function<void(TMapCells&)> Break;
    std::vector<std::string> Texts;  // each problem's text, up to its first ':'
    int Row, Column;                 // the first problem's cell
  } cases[] = {
      {"the roof under the Terrorists' respawn place opened", [&](TMapCells& m) { set(m, 4, 1, 4, 6, '1'); },
       {"the Terrorists' respawn place does not hold a soldier"}, 1, 1},
      {"a wall from top to bottom",
       [&](TMapCells& m) { set(m, 1, 20, 30, 21, '7'); },
       {"the CounterTerrorists' base cannot be reached from the Terrorists' respawn place",
        "the Terrorists' base cannot be reached from the CounterTerrorists' respawn place"},
       27, 37},
      {"a well in the roof with no way up",
       [&](TMapCells& m) {
         set(m, 4, 20, 4, 23, '1');
         set(m, 5, 19, 10, 19, '5');
         set(m, 5, 24, 10, 24, '5');
         set(m, 5, 20, 9, 23, '2');
         set(m, 10, 20, 10, 23, '5');
       },
       {"a soldier who gets here cannot reach both bases again"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case breaks a fresh copy, so one case's damage never reaches the next.
    TMapCells cells = shipped.Cells;
    c.Break(cells);
    const std::vector<TMapProblem> problems = CheckMapPlay(cells);
    // This is asserted rather than expected because problems[0] is read below.
    ASSERT_FALSE(problems.empty());
    std::vector<std::string> texts;
    for (const TMapProblem& p : problems) texts.push_back(p.Text.substr(0, p.Text.find(':')));
    // std::unique merges only neighbours, so equal texts that are not adjacent would still show
    // twice and fail.
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    EXPECT_EQ(texts, c.Texts) << Shown(problems);
    // Row 0 marks the well case. All its problems must lie in the well's interior, rows 5..9 and
    // columns 20..23, as the case fills them.
    if (c.Row == 0) {
      // Where the well is.
      for (const TMapProblem& p : problems) {
        EXPECT_TRUE(p.Row >= 5 && p.Row <= 9 && p.Column >= 20 && p.Column <= 23) << Shown(problems);
      }
    } else {
      EXPECT_EQ(problems[0].Row, c.Row);
      EXPECT_EQ(problems[0].Column, c.Column);
    }
  }
}

}  // namespace
