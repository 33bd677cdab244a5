#pragma once
// The map being drawn: its cells, the changes a maker makes (a tile or an
// object painted, a rectangle filled, the title), and the history that undo
// and redo walk. A stroke of the mouse is one step however many cells it
// paints. Plain C++; the editor's window turns the mouse into these calls.
#include <deque>
#include <string>

#include "mapeditor/core/MapDocument.h"

// A rectangle of cells, 0-based, both corners included, in any order.
struct TCellRect {
  int Row1 = 0, Column1 = 0, Row2 = 0, Column2 = 0;
};

class TMapEditing {
public:
  // Steps kept for undo; the oldest goes when a new one comes past it.
  static constexpr int HistorySteps = 100;

  explicit TMapEditing(TMapCells cells = BlankMap());

  const TMapCells& Cells() const { return FCells; }

  // A stroke: every paint between these is one step. A paint outside a
  // stroke is a step of its own.
  void BeginStroke();
  void EndStroke();
  // Row 0..29, column 0..39; a digit '0'..'9', an object NoObject or
  // 'a'..'e'. False when nothing changed (outside the map, no such tile, or
  // the cell holds it already).
  bool PaintTerrain(int row, int column, char digit);
  bool PaintObject(int row, int column, char object);
  // Every cell of the rectangle, clipped to the map; one step.
  bool FillTerrain(const TCellRect& rect, char digit);
  bool FillObjects(const TCellRect& rect, char object);
  // The title (code page 1251); line breaks are dropped. One step.
  bool SetTitle(std::string title);

  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }
  bool Undo();
  bool Redo();

  // The cells differ from those last saved (or opened).
  bool Modified() const { return FCells != FSaved; }
  void MarkSaved() { FSaved = FCells; }

private:
  // The cells as they are now become an undo step, unless a stroke has
  // taken its step already.
  void Remember();

  TMapCells FCells;
  TMapCells FSaved;
  std::deque<TMapCells> FUndo;  // newest last
  std::deque<TMapCells> FRedo;  // newest last
  bool FStroke = false;         // a stroke is under way
  bool FStrokeRemembered = false;
};
