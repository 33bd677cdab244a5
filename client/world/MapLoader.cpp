#include "client/world/MapLoader.h"

#include <string_view>

#include "platform/Convert.h"
#include "platform/LineList.h"

namespace {

constexpr int FirstObjectLine = MapRows + 1;  // line 31 holds object row 1

uint8_t ObjectOf(char ch) {
  return (ch >= 'a' && ch <= 'e') ? static_cast<uint8_t>(ch - 'a' + 1) : 0;
}

int TerrainDigit(char ch) {
  // A missing character of a short line converts as empty text.
  return StrToInt(ch == '\0' ? std::string_view() : std::string_view(&ch, 1));
}

// Each open cell marks a 21x21 block, one pixel into its right and lower
// neighbours: that is what puts a standing player's feet on passable pixels.
void BuildGrids(TWorld& world) {
  for (int r = 0; r < MapRows; ++r) {
    for (int c = 0; c < MapColumns; ++c) {
      const char ch = world.FMapText[r + 1][c + 1];
      const auto digit = static_cast<unsigned char>(ch - '0');
      if (digit < 5) world.FPassable.FillSquare(r * CellSize, c * CellSize, CellSize + 1, 1);
      if (ch == '0') world.FLadder.FillSquare(r * CellSize, c * CellSize, CellSize + 1, 1);
    }
  }
}

}  // namespace

void LoadMap(TWorld& world, const std::filesystem::path& path, TMapPicture* picture) {
  TLineList lines;
  lines.LoadFromFile(path);
  LoadMap(world, lines, picture);
}

void LoadMap(TWorld& world, const TLineList& lines, TMapPicture* picture) {
  // Line 0 is the map's title; only the server shows it.
  for (int line = 1; line <= MapLines; ++line) {
    const std::string& text = lines.Strings(line);
    for (int c = 1; c <= MapColumns; ++c)
      world.FMapText[line][c] = static_cast<size_t>(c) <= text.size() ? text[c - 1] : '\0';
  }

  for (int line = FirstObjectLine; line <= MapLines; ++line)
    for (int c = 1; c <= MapColumns; ++c)
      world.FObjects[line - MapRows][c] = ObjectOf(world.FMapText[line][c]);

  for (int r = 1; r <= MapRows; ++r) {
    for (int c = 1; c <= MapColumns; ++c) {
      const int digit = TerrainDigit(world.FMapText[r][c]);
      if (picture) picture->DrawTile(r, c, digit);
    }
  }

  BuildGrids(world);
  if (picture) picture->Finish();
}
