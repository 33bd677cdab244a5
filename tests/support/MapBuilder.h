#pragma once
// Map text for tests: a full 61-line map (title, 30 terrain rows, 30 object
// rows). Untouched terrain is the fill digit, untouched objects are '0'.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/LineList.h"

class TMapBuilder {
public:
  explicit TMapBuilder(char fill = '1');

  // Terrain cells rows r1..r2, columns c1..c2 (1-based, inclusive).
  TMapBuilder& Block(int r1, int c1, int r2, int c2, char digit);
  TMapBuilder& Cell(int row, int column, char digit) { return Block(row, column, row, column, digit); }
  TMapBuilder& Rows(int r1, int r2, char digit);
  TMapBuilder& Object(int row, int column, char letter);
  // Any line 0..60 verbatim, for short or odd lines.
  TMapBuilder& Line(int index, std::string text);
  TMapBuilder& Title(std::string title) { return Line(0, std::move(title)); }

  TLineList Lines() const { return TLineList(FLines); }
  // Only lines 0..count-1.
  TLineList FirstLines(int count) const;
  // The file's bytes: CR LF after every line.
  std::string Text() const { return Lines().Text(); }

private:
  std::vector<std::string> FLines;
};

// A server's base folder: maps/default.map ("Default") and maps/arena.map
// ("Arena"), both open fields.
void WriteServerMaps(const std::filesystem::path& base);
