#pragma once
// A map as its maker sees it: the title, and for each of the 30 x 40 cells a
// terrain digit and an object letter. Read from a map file's bytes and
// written back exactly as the game reads them: the title line, 30 terrain
// rows, 30 object rows, code page 1251, CR LF.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "world/Geometry.h"

// No object in a cell.
constexpr char NoObject = '0';

struct TMapCells {
  std::string Title;  // code page 1251, no line break
  // Rows 0..29, columns 0..39: '0'..'9'.
  std::array<std::array<char, MapColumns>, MapRows> Terrain{};
  // Rows 0..29, columns 0..39: NoObject or 'a'..'e'.
  std::array<std::array<char, MapColumns>, MapRows> Objects{};
  bool operator==(const TMapCells&) const = default;
};

// A map filled with one terrain digit and no objects.
TMapCells BlankMap(char terrain = '1');

// Something wrong with a map, where it is: a cell's row and column, 1-based
// as a map maker counts them, or 0 for the whole file or a whole row.
struct TMapProblem {
  int Row = 0;
  int Column = 0;
  std::string Text;  // English, for a person
  bool operator==(const TMapProblem&) const = default;
};

// A file's bytes as cells: what is wrong with its shape (line count, a row's
// length, a terrain character that is no digit, an object letter the game
// does not know), and the cells as far as they could be read, a missing
// terrain cell solid ('5') and a missing object none. A CR LF, a lone CR
// or a lone LF ends a line, as in the game.
struct TMapReading {
  TMapCells Cells;
  std::vector<TMapProblem> Problems;
};
TMapReading ReadMapText(std::string_view bytes);

// The file's bytes: the title and the 60 rows, each ended by CR LF.
std::string MapText(const TMapCells& cells);

// What a terrain digit means to a player.
enum class TTerrainKind { Open, Solid, Ladder };
TTerrainKind TerrainKind(char digit);
