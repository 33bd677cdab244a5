/*
 * Builds a map file's text as a vector of lines, with the title at index 0, terrain rows
 * 1..MapRows after it and object rows after those. Each setter writes characters by 1-based row
 * and column and returns *this, so calls chain. Text and Lines hand the vector to TLineList.
 * WriteServerMaps uses the builder to write two titled maps.
 */
#include "tests/support/MapBuilder.h"

#include <utility>

#include "tests/support/Files.h"
#include "world/World.h"

TMapBuilder::TMapBuilder(char fill) {
  FLines.push_back("test map");
  // Terrain row r lands at index r because the title holds index 0.
  for (int r = 1; r <= MapRows; ++r) FLines.push_back(std::string(MapColumns, fill));
  for (int r = 1; r <= MapRows; ++r) FLines.push_back(std::string(MapColumns, '0'));
}

TMapBuilder& TMapBuilder::Block(int r1, int c1, int r2, int c2, char digit) {
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) FLines[r][c - 1] = digit;
  return *this;
}

TMapBuilder& TMapBuilder::Rows(int r1, int r2, char digit) { return Block(r1, 1, r2, MapColumns, digit); }

TMapBuilder& TMapBuilder::Object(int row, int column, char letter) {
  FLines[MapRows + row][column - 1] = letter;
  return *this;
}

TMapBuilder& TMapBuilder::Line(int index, std::string text) {
  FLines[index] = std::move(text);
  return *this;
}

TLineList TMapBuilder::FirstLines(int count) const {
  // count must not exceed the number of lines.
  return TLineList(std::vector<std::string>(FLines.begin(), FLines.begin() + count));
}

void WriteServerMaps(const std::filesystem::path& base) {
  // Makes only the maps folder, so base must already exist. An existing maps folder is not an
  // error.
  std::filesystem::create_directory(base / "maps");
  WriteFile(base / "maps" / "default.map", TMapBuilder().Title("Default").Text());
  WriteFile(base / "maps" / "arena.map", TMapBuilder().Title("Arena").Text());
}
