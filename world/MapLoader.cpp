#include "world/MapLoader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/Convert.h"
#include "platform/Cp1251.h"
#include "platform/Errors.h"
#include "platform/LineList.h"

namespace {

constexpr int FirstObjectLine = MapRows + 1;  // line 31 holds object row 1

uint8_t ObjectOf(char ch) {
  return (ch >= 'a' && ch <= 'e') ? static_cast<uint8_t>(ch - 'a' + 1) : 0;
}

// `present` is false past the end of a short line, where FMapText holds '\0'
// just as it does for a NUL read from the file.
int TerrainDigit(char ch, bool present) {
  if (!present) return StrToInt(std::string_view());
  // The message is shown as C text, which a NUL would cut short: spell it out.
  if (ch == '\0') throw EConvertError("\\0");
  return StrToInt(std::string_view(&ch, 1));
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
  LoadMap(world, ReadLines(path, MapFileLimits), picture);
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
    const std::size_t length = lines.Strings(r).size();
    for (int c = 1; c <= MapColumns; ++c) {
      const bool present = static_cast<std::size_t>(c) <= length;
      const int digit = TerrainDigit(world.FMapText[r][c], present);
      if (picture) picture->DrawTile(r, c, digit);
    }
  }

  BuildGrids(world);
  if (picture) picture->Finish();
}

void DrawTerrain(const TWorld& world, TMapPicture& picture) {
  for (int r = 1; r <= MapRows; ++r)
    for (int c = 1; c <= MapColumns; ++c) picture.DrawTile(r, c, world.FMapText[r][c] - '0');
  picture.Finish();
}

std::optional<std::filesystem::path> AnnouncedMapFile(const std::string& mapName,
                                                      const std::filesystem::path& dataDir) {
  if (mapName.empty()) return std::nullopt;
  std::filesystem::path path = dataDir / "maps" / Cp1251ToUtf8(mapName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}
