/*
 * Turns map file bytes into cells and back: Lines splits the bytes the way the game does,
 * ReadMapText checks each line's shape and characters against the 1 + 2 × MapRows layout while
 * keeping whatever cells it can, and MapText writes that layout back with CR LF endings. Reading
 * does not stop at the first problem, so one pass reports every bad line and character.
 */
#include "mapeditor/core/MapDocument.h"

#include <algorithm>

namespace {

// Cells the file does not reach keep this digit, which TerrainKind reads as Solid.
constexpr char MissingTerrain = '5';

bool IsObject(char ch) { return ch == NoObject || (ch >= 'a' && ch <= 'e'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The file as the game cuts it into lines.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Each CR, LF or CR LF ends one line, so "a\r\nb\rc\n" gives "a", "b", "c"; two breaks in a row
  // give an empty line between them.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break is a line of its own; a file ending in a break gets no empty last
  // line, and empty bytes give no lines at all.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string Quoted(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  // Printable ASCII is shown quoted; any other byte is shown as two hex digits, so a tab reads
  // "byte 0x09".
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + ch + "'";
  static const char* hex = "0123456789ABCDEF";
  return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 15];
}

}  // namespace

TMapCells BlankMap(char terrain) {
  TMapCells cells;
  for (auto& row : cells.Terrain) row.fill(terrain);
  for (auto& row : cells.Objects) row.fill(NoObject);
  return cells;
}

TMapReading ReadMapText(std::string_view bytes) {
  TMapReading reading{BlankMap(MissingTerrain), {}};
  const std::vector<std::string_view> lines = Lines(bytes);
  const int wanted = 1 + 2 * MapRows;
  if (static_cast<int>(lines.size()) != wanted)
    reading.Problems.push_back({0, 0, "the file has " + std::to_string(lines.size()) + " lines; a map has " +
                                          std::to_string(wanted) + ": the title, " + std::to_string(MapRows) +
                                          " terrain rows, " + std::to_string(MapRows) + " object rows"});
  if (!lines.empty()) reading.Cells.Title = std::string(lines[0]);
  for (int layer = 0; layer < 2; ++layer) {
    const bool terrain = layer == 0;
    auto& cells = terrain ? reading.Cells.Terrain : reading.Cells.Objects;
    for (int r = 0; r < MapRows; ++r) {
      const std::size_t index = 1 + static_cast<std::size_t>(layer * MapRows + r);
      if (index >= lines.size()) break;
      const std::string_view line = lines[index];
      if (line.size() != static_cast<std::size_t>(MapColumns))
        reading.Problems.push_back({r + 1, 0, std::string(terrain ? "terrain" : "object") + " row " +
                                                  std::to_string(r + 1) + " has " + std::to_string(line.size()) +
                                                  " characters; a row has " + std::to_string(MapColumns)});
      for (int c = 0; c < MapColumns && static_cast<std::size_t>(c) < line.size(); ++c) {
        const char ch = line[static_cast<std::size_t>(c)];
        if (terrain ? IsDigit(ch) : IsObject(ch)) {
          cells[r][c] = ch;
        } else {
          reading.Problems.push_back({r + 1, c + 1, Quoted(ch) + (terrain ? " is no terrain digit (0..9)"
                                                                           : " is no object (0, a..e)")});
        }
      }
    }
  }
  return reading;
}

std::string MapText(const TMapCells& cells) {
  std::string text = cells.Title + "\r\n";
  for (const auto* layer : {&cells.Terrain, &cells.Objects})
    for (const auto& row : *layer) {
      text.append(row.data(), row.size());
      text += "\r\n";
    }
  return text;
}

TTerrainKind TerrainKind(char digit) {
  if (digit == '0') return TTerrainKind::Ladder;
  return digit >= '1' && digit <= '4' ? TTerrainKind::Open : TTerrainKind::Solid;
}
