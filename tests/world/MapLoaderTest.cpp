#include "world/MapLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;
using namespace worldtest;

namespace {

// One recorded DrawTile call; the defaulted equality lets whole tile lists be compared in one
// EXPECT_EQ.
struct TTile {
  int Row, Column, Digit;
  bool operator==(const TTile&) const = default;
};

// Records what the loader asks of the terrain picture, and whether the grids
// were already built when the map surface was asked for.
class TRecordingPicture : public TMapPicture {
public:
  explicit TRecordingPicture(const TWorld& world) : FWorld(world) {}
  // A draw after Finish fails the test, so the recorded list must be complete when Finish arrives.
  void DrawTile(int row, int column, int digit) override {
    EXPECT_EQ(Finished, 0) << "tile drawn after Finish";
    Tiles.push_back({row, column, digit});
  }
  void Finish() override {
    ++Finished;
    // Pixel (600,800) is the grid's last corner, so for an all-passable map it reads 1 only once
    // the grids are filled; in maps where that corner stays solid this stays false.
    GridsBuiltAtFinish = FWorld.FPassable.At(600, 800) == 1;
  }

  std::vector<TTile> Tiles;
  int Finished = 0;
  bool GridsBuiltAtFinish = false;

private:
  // Held by reference, so the world must outlive the picture.
  const TWorld& FWorld;
};

class MapLoader : public TWorldTest {};

// Tiles (1,1)..(row,column) in loading order, all of one digit.
std::vector<TTile> TilesUpTo(int row, int column, int digit) {
  std::vector<TTile> tiles;
  for (int r = 1; r <= row; ++r)
    for (int c = 1; c <= (r == row ? column : MapColumns); ++c) tiles.push_back({r, c, digit});
  return tiles;
}

} // namespace

TEST(Grid, FillSquareClipsToTheGrid) {
  auto grid = std::make_unique<TGrid>();
  grid->FillSquare(590, 790, 21, 1);  // reaches row 610, column 810
  grid->FillSquare(-3, -3, 5, 1);     // only [0..1][0..1] lie inside
  EXPECT_EQ(grid->At(590, 790), 1);
  EXPECT_EQ(grid->At(600, 800), 1);
  EXPECT_EQ(grid->At(589, 795), 0);
  EXPECT_EQ(grid->At(595, 789), 0);
  EXPECT_EQ(grid->At(1, 1), 1);
  EXPECT_EQ(grid->At(2, 0), 0);
  EXPECT_EQ(grid->At(0, 2), 0);
  // A value of 0 writes zeros, so FillSquare clears as well as sets.
  grid->FillSquare(600, 800, 1, 0);
  EXPECT_EQ(grid->At(600, 800), 0);
}

TEST_F(MapLoader, AllOneTerrainOpensEveryPixelAndDrawsEveryTileInOrder) {
  TRecordingPicture picture(W);
  LoadMap(W, TMapBuilder('1').Lines(), &picture);

  EXPECT_EQ(picture.Tiles, TilesUpTo(MapRows, MapColumns, 1));
  EXPECT_EQ(picture.Finished, 1);
  EXPECT_TRUE(picture.GridsBuiltAtFinish);
  // Indices run 0..600 and 0..800 inclusive; the last row and column open because the 21-pixel
  // squares of the bottom and right cells reach them, e.g. row 30 covers y 580..600.
  for (int y = 0; y <= 600; ++y)
    for (int x = 0; x <= 800; ++x) {
      ASSERT_EQ(W.FPassable.At(y, x), 1) << "y=" << y << " x=" << x;
      ASSERT_EQ(W.FLadder.At(y, x), 0) << "y=" << y << " x=" << x;
    }
}

TEST_F(MapLoader, KeepsTheTextAndDecodesObjects) {
  const std::string terrain1 = "0123456789012345678901234567890123456789";
  // Letters a..e decode to 1..5; '0', 'f', upper case and digits all give 0.
  const std::string objects1 = "abcde0fA1zEabcde" + std::string(22, '0') + "ab";
  const std::string objects30 = "eeeee" + std::string(35, '0');
  LoadMap(W, TMapBuilder('1').Line(1, terrain1).Line(31, objects1).Line(60, objects30).Lines());

  for (int c = 1; c <= MapColumns; ++c) {
    EXPECT_EQ(W.FMapText[1][c], terrain1[c - 1]) << c;
    EXPECT_EQ(W.FMapText[31][c], objects1[c - 1]) << c;
    EXPECT_EQ(W.FMapText[30][c], '1') << c;
  }
  const uint8_t expected1[16] = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
  for (int c = 1; c <= 16; ++c) EXPECT_EQ(W.FObjects[1][c], expected1[c - 1]) << "column " << c;
  // Columns 39 and 40 carry the trailing 'a' and 'b'.
  EXPECT_EQ(W.FObjects[1][39], 1);
  EXPECT_EQ(W.FObjects[1][40], 2);
  EXPECT_EQ(W.FObjects[30][1], 5);
  EXPECT_EQ(W.FObjects[30][6], 0);
  for (int r = 2; r <= 29; ++r)
    for (int c = 1; c <= MapColumns; ++c) ASSERT_EQ(W.FObjects[r][c], 0) << r << "," << c;
}

TEST_F(MapLoader, EachDigitDecidesPassableAndLadder) {
  // Digits 0..9 in row 5, each between solid neighbours, so that every cell's
  // own interior shows only its own digit.
  TMapBuilder map('9');
  // Digit d sits at column 2 + 2d (columns 2, 4, ..., 20), with a '9' cell on each side.
  for (int d = 0; d <= 9; ++d) map.Cell(5, 2 + 2 * d, static_cast<char>('0' + d));
  TRecordingPicture picture(W);
  LoadMap(W, map.Lines(), &picture);
  ASSERT_EQ(picture.Tiles.size(), 1200u);

  for (int d = 0; d <= 9; ++d) {
    SCOPED_TRACE("digit " + std::to_string(d));
    // Column 2 + 2d starts at x = 20 * (1 + 2d) and row 5 at y = 80; for d = 3 that is x 140..159.
    const int left = 20 * (1 + 2 * d), top = 80;
    // Digits 0..4 open the cell, 5..9 leave it solid, and only 0 also marks a ladder.
    const uint8_t passable = d <= 4 ? 1 : 0;
    const uint8_t ladder = d == 0 ? 1 : 0;
    // Offsets 1..19 lie inside the cell, and 20 is the first pixel of the next cell, which the
    // 21-pixel block also covers.
    for (int dy : {1, 10, 19, 20})
      for (int dx : {1, 10, 19, 20}) {
        EXPECT_EQ(W.FPassable.At(top + dy, left + dx), passable) << dy << "," << dx;
        EXPECT_EQ(W.FLadder.At(top + dy, left + dx), ladder) << dy << "," << dx;
      }
    // Row 5 starts at index 4 * 40 = 160 in the tile list, and column 2 + 2d adds 1 + 2d.
    EXPECT_EQ(picture.Tiles[4 * MapColumns + 1 + 2 * d], (TTile{5, 2 + 2 * d, d}));
  }
  // The solid row above is untouched at its own interior.
  EXPECT_EQ(W.FPassable.At(79, 21), 0);
}

TEST_F(MapLoader, PassableBlockReachesOnePixelIntoTheRightAndLowerNeighbours) {
  // A '1' cell at row 10, column 10 (x 180..199, y 180..199) in solid ground.
  LoadMap(W, TMapBuilder('5').Cell(10, 10, '1').Lines());

  for (int x = 180; x <= 200; ++x) {
    // y 200 is the first pixel row of the cell below, since the block spans 180..200.
    EXPECT_EQ(W.FPassable.At(200, x), 1) << "top row of the solid cell below, x=" << x;
    EXPECT_EQ(W.FPassable.At(201, x), 0) << "second row of the solid cell below, x=" << x;
  }
  for (int y = 180; y <= 200; ++y) {
    EXPECT_EQ(W.FPassable.At(y, 200), 1) << "left column of the cell to the right, y=" << y;
    EXPECT_EQ(W.FPassable.At(y, 201), 0) << y;
    EXPECT_EQ(W.FPassable.At(y, 179), 0) << "the cell to the left, y=" << y;
  }
  for (int x = 180; x <= 200; ++x) EXPECT_EQ(W.FPassable.At(179, x), 0) << "the cell above, x=" << x;
  // The pixel one step past both the right and lower edges stays solid.
  EXPECT_EQ(W.FPassable.At(201, 201), 0);
}

TEST_F(MapLoader, IgnoresTheTitleAndAnythingPastColumn40OrLine60) {
  auto reference = std::make_unique<TWorld>();
  // The same builder gives a reference world, which the second load must match pixel for pixel.
  const TMapBuilder base = TMapBuilder('1').Rows(30, 30, '5').Cell(3, 7, '0').Object(4, 4, 'c');
  LoadMap(*reference, base.Lines());

  TMapBuilder odd = base;
  odd.Line(0, "x:;junk 12 \xC8");
  // Characters past column 40 on a terrain or object line are dropped.
  odd.Line(2, std::string(MapColumns, '1') + "xyz");
  odd.Line(33, std::string(MapColumns, '0') + "abc");
  TLineList lines = odd.Lines();
  lines.Add("not a map line");
  lines.Add("q");
  LoadMap(W, lines);

  EXPECT_EQ(W.FObjects, reference->FObjects);
  for (int y = 0; y <= 600; ++y)
    for (int x = 0; x <= 800; ++x) {
      ASSERT_EQ(W.FPassable.At(y, x), reference->FPassable.At(y, x)) << y << "," << x;
      ASSERT_EQ(W.FLadder.At(y, x), reference->FLadder.At(y, x)) << y << "," << x;
    }
}

TEST_F(MapLoader, ShortObjectLineHasNoObjectsInTheMissingColumns) {
  // Missing object characters, whether past the end of "ab" or on an empty line, decode as no
  // object rather than failing.
  LoadMap(W, TMapBuilder().Line(31, "ab").Line(32, "").Lines());
  EXPECT_EQ(W.FObjects[1][1], 1);
  EXPECT_EQ(W.FObjects[1][2], 2);
  for (int c = 3; c <= MapColumns; ++c) EXPECT_EQ(W.FObjects[1][c], 0) << c;
  for (int c = 1; c <= MapColumns; ++c) EXPECT_EQ(W.FObjects[2][c], 0) << c;
}

TEST_F(MapLoader, NeverClearsWhatTheGridsAlreadyHold) {
  // Loading only sets pixels, and an all-'9' map sets none, so the earlier pixel survives and
  // (300,301) stays 0.
  SetPixel(W.FPassable, 300, 300, 1);
  SetPixel(W.FLadder, 300, 300, 1);
  LoadMap(W, TMapBuilder('9').Lines());
  EXPECT_EQ(W.FPassable.At(300, 300), 1);
  EXPECT_EQ(W.FLadder.At(300, 300), 1);
  EXPECT_EQ(W.FPassable.At(300, 301), 0);
}

TEST_F(MapLoader, TooFewLinesStopsAtTheMissingLine) {
  // Objects are decoded only once all 60 lines are copied, so a short file
  // leaves no objects even where its object lines were read.
  TMapBuilder map('1');
  for (int r = 1; r <= MapRows; ++r) map.Object(r, 1, 'a');
  for (int count : {0, 1, 31, 45, 60}) {
    SCOPED_TRACE("lines: " + std::to_string(count));
    auto world = std::make_unique<TWorld>();
    TRecordingPicture picture(*world);
    EXPECT_EQ(ErrorText<EListError>([&] { LoadMap(*world, map.FirstLines(count), &picture); }),
              "List index out of bounds (" + std::to_string(count == 0 ? 1 : count) + ")");

    for (int line = 1; line <= MapLines; ++line) {
      const char expected = line < count ? (line <= MapRows ? '1' : 'a') : '\0';
      ASSERT_EQ(world->FMapText[line][1], expected) << "line " << line;
    }
    for (int r = 1; r <= MapRows; ++r) ASSERT_EQ(world->FObjects[r][1], 0) << r;
    EXPECT_TRUE(picture.Tiles.empty());
    EXPECT_EQ(picture.Finished, 0);
    // The copy fails before any tile or grid work starts.
    EXPECT_TRUE(GridAllZero(world->FPassable));
    EXPECT_TRUE(GridAllZero(world->FLadder));
  }
}

TEST_F(MapLoader, NonDigitTerrainStopsAfterTheTilesBeforeIt) {
  TRecordingPicture picture(W);
  const TMapBuilder map = TMapBuilder('0').Cell(3, 5, 'x').Object(2, 2, 'b');
  EXPECT_EQ(ErrorText<EConvertError>([&] { LoadMap(W, map.Lines(), &picture); }),
            "'x' is not a valid integer value");

  // The 84 cells before (3,5) in reading order are drawn, and then converting 'x' throws.
  EXPECT_EQ(picture.Tiles, TilesUpTo(3, 4, 0));
  EXPECT_EQ(picture.Finished, 0);
  // The grids are filled only after every digit has converted, so they stay zero here.
  EXPECT_TRUE(GridAllZero(W.FPassable));
  EXPECT_TRUE(GridAllZero(W.FLadder));
  // Text and objects come before the terrain and stay.
  EXPECT_EQ(W.FMapText[60][1], '0');
  EXPECT_EQ(W.FObjects[2][2], 2);
}

TEST_F(MapLoader, ShortTerrainLineFailsAtItsFirstMissingCharacter) {
  TRecordingPicture picture(W);
  const TMapBuilder map = TMapBuilder('2').Line(2, std::string(39, '2'));
  EXPECT_EQ(ErrorText<EConvertError>([&] { LoadMap(W, map.Lines(), &picture); }),
            "'' is not a valid integer value");

  EXPECT_EQ(picture.Tiles, TilesUpTo(2, 39, 2));
  EXPECT_EQ(picture.Finished, 0);
  // The missing character is stored as NUL in the text copy.
  EXPECT_EQ(W.FMapText[2][40], '\0');
  EXPECT_TRUE(GridAllZero(W.FPassable));
}

namespace {

class MapFiles : public TWorldTest {
protected:
  // Writes the bytes under the test's temporary folder and returns the full path.
  fs::path Write(const std::string& name, const std::string& bytes) {
    WriteFile(FDir / name, bytes);
    return FDir / name;
  }
  TTempDir FTemp;
  // Initialised from FTemp, which must therefore be declared before FDir.
  const fs::path FDir = FTemp.Path();
};

} // namespace

TEST_F(MapFiles, LoadsAFileWithAnyLineBreaks) {
  // Ladder at row 1 column 1; object 'd' at row 30 column 40.
  std::string text = "title\r\n";
  const char* breaks[] = {"\r\n", "\n", "\r"};
  for (int line = 1; line <= MapLines; ++line) {
    std::string row = std::string(MapColumns, line <= MapRows ? '1' : '0');
    if (line == 1) row[0] = '0';
    if (line == MapLines) row[MapColumns - 1] = 'd';
    // line % 3 mixes CRLF, LF and lone CR across the file.
    text += row + breaks[line % 3];
  }
  WriteFile(FDir / "a.map", text);

  LoadMap(W, FDir / "a.map");
  // Cell (1,1) is '0', a ladder covering pixels 0..20, and x 30 lies in column 2.
  EXPECT_EQ(W.FLadder.At(10, 10), 1);
  EXPECT_EQ(W.FLadder.At(10, 30), 0);
  EXPECT_EQ(W.FPassable.At(600, 800), 1);
  EXPECT_EQ(W.FObjects[30][40], 4);
}

TEST_F(MapFiles, MissingFileLeavesEverythingAsItWas) {
  // Opening fails before any line is copied, so the grids and the text stay empty.
  EXPECT_THROW(LoadMap(W, FDir / "none.map"), EFOpenError);
  EXPECT_TRUE(GridAllZero(W.FPassable));
  EXPECT_EQ(W.FMapText[1][1], '\0');
}

TEST_F(MapFiles, ANulByteIsAnOrdinaryCharacter) {
  using namespace std::string_literals;
  // Objects b, c, d at row 2, columns 1..3 (line 32); the NUL lands on one cell.
  const std::string objects2 = "bcd" + std::string(MapColumns - 3, '0');
  const std::string terrain = std::string(MapColumns, '1');
  struct TCase {
    const char* Where;
    int Line, Column;  // where the NUL, or the missing character, is
    std::string Text;
    std::string Error;
    std::size_t Tiles;
    std::array<uint8_t, 3> Objects;  // row 2, columns 1..3
  };
  const TCase cases[] = {
    {"NUL in the title", 0, 3, "ti\0tle"s, "<no error>", 1200, {2, 3, 4}},
    {"NUL opening the file", 0, 1, "\0title"s, "<no error>", 1200, {2, 3, 4}},
    {"NUL in a terrain cell", 3, 5, terrain.substr(0, 4) + "\0"s + terrain.substr(5),
     "'\\0' is not a valid integer value", 2 * MapColumns + 4, {2, 3, 4}},
    {"NUL in an object cell", 32, 2, "b\0d"s + objects2.substr(3), "<no error>", 1200, {2, 0, 4}},
    // Unlike a NUL, a character past the end of a short line is not there at all.
    {"terrain line of 4, no NUL", 3, 5, terrain.substr(0, 4), "'' is not a valid integer value",
     2 * MapColumns + 4, {2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Where);
    const fs::path path =
        Write("nul.map", TMapBuilder('1').Line(32, objects2).Line(c.Line, c.Text).Lines().Text());
    auto world = std::make_unique<TWorld>();
    TRecordingPicture picture(*world);
    // ErrorText returns the caught message, or "<no error>" when the load succeeds.
    EXPECT_EQ(ErrorText([&] { LoadMap(*world, path, &picture); }), c.Error);
    EXPECT_EQ(picture.Tiles.size(), c.Tiles);
    // Finish runs only after all 1200 tiles are drawn.
    EXPECT_EQ(picture.Finished, c.Tiles == 1200u ? 1 : 0);
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(world->FObjects[2][col], c.Objects[col - 1]) << col;
    if (c.Line > 0) {
      EXPECT_EQ(world->FMapText[c.Line][c.Column], '\0');
    }
  }
}

// The name comes in cp1251 and is looked for in the data folder's maps/, or
// in the base folder's when no data folder was found.
TEST_F(MapFiles, TheAnnouncedMapIsAFileInTheDataFoldersMaps) {
  const std::string cyrillic = "\xEA\xE0\xF0\xF2\xE0.map";  // "карта.map" in cp1251
  // base/maps/dir.map is created as a folder, not a file.
  for (const char* folder : {"base/maps/dir.map", "data/maps"}) fs::create_directories(FDir / folder);
  Write("base/maps/b.map", "");
  Write("data/maps/a.map", "");
  Write("data/maps/\u043A\u0430\u0440\u0442\u0430.map", "");
  struct TCase {
    const char* DataDir;
    std::string Name;
    std::optional<fs::path> File;  // under FDir
  };
  const TCase cases[] = {
      {"", "b.map", "base/maps/b.map"},
      {"", "", std::nullopt},
      {"", "dir.map", std::nullopt},  // a folder is no map
      {"data", "a.map", "data/maps/a.map"},
      {"data", "b.map", std::nullopt},  // the base folder is not looked in then
      {"data", cyrillic, "data/maps/\u043A\u0430\u0440\u0442\u0430.map"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.DataDir) + " " + c.Name);
    // The client's data folder, or its base folder when it found none.
    const fs::path dataDir = *c.DataDir ? FDir / c.DataDir : FDir / "base";
    // A path is returned only when dataDir/maps/name is an existing file that is not a folder; an
    // empty name gives none.
    const auto file = AnnouncedMapFile(c.Name, dataDir);
    ASSERT_EQ(file.has_value(), c.File.has_value());
    if (file) {
      EXPECT_EQ(*file, FDir / *c.File);
    }
  }
}

TEST_F(MapFiles, AHugeFileIsReadOnlyAsFarAsTheMapNeeds) {
  // 5 MiB.
  const std::size_t huge = 5u << 20;
  // Millions of line breaks: 61 empty lines, the first terrain cell missing.
  const fs::path breaks = Write("breaks.map", std::string(huge, '\n'));
  // MapFileLimits caps the list at 61 lines, the title plus 60 map lines, so most of the file is
  // never read.
  EXPECT_EQ(ReadLines(breaks, MapFileLimits).Lines(), std::vector<std::string>(61, ""));
  EXPECT_EQ(ErrorText([&] { LoadMap(W, breaks); }), "'' is not a valid integer value");

  // One huge line: a title of 40 bytes and nothing more.
  const fs::path wide = Write("wide.map", std::string(huge, '1'));
  // Each line is also cut to 40 bytes.
  EXPECT_EQ(ReadLines(wide, MapFileLimits).Lines(), std::vector<std::string>{std::string(MapColumns, '1')});
  EXPECT_EQ(ErrorText([&] { LoadMap(W, wide); }), "List index out of bounds (1)");

  // A huge title and huge map lines are cut, and the map still loads.
  TMapBuilder map('1');
  map.Line(0, std::string(huge, 't')).Line(5, std::string(huge, '0')).Line(60, "e" + std::string(huge, '0'));
  // The trailing CRs add no lines past the 61 cap.
  const fs::path titled = Write("titled.map", map.Lines().Text() + std::string(huge, '\r'));
  const TLineList lines = ReadLines(titled, MapFileLimits);
  ASSERT_EQ(lines.Count(), 61u);
  for (const std::string& line : lines.Lines()) EXPECT_EQ(line.size(), std::size_t{MapColumns});
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, titled);
  EXPECT_EQ(world->FLadder.At(90, 10), 1);
  EXPECT_EQ(world->FPassable.At(600, 800), 1);
  // 'e' decodes to 5.
  EXPECT_EQ(world->FObjects[30][1], 5);
}
