/*
 * Keeps the map being edited, with whole-map snapshots for undo. Each change first checks that it
 * alters something; then Remember pushes a copy of the cells before they change. Undo and Redo
 * swap the current cells with the newest snapshot on the other stack. BeginStroke and EndStroke
 * bracket a drag so that only its first change takes a snapshot.
 */
#include "mapeditor/core/MapEditing.h"

#include <algorithm>
#include <utility>

namespace {

bool Inside(int row, int column) { return row >= 0 && row < MapRows && column >= 0 && column < MapColumns; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsObject(char ch) { return ch == NoObject || (ch >= 'a' && ch <= 'e'); }

}  // namespace

// The opened cells count as saved, so Modified starts false.
TMapEditing::TMapEditing(TMapCells cells) : FCells(std::move(cells)), FSaved(FCells) {}

void TMapEditing::Remember() {
  // Inside a stroke only the first change pushes a snapshot; the later ones fold into it.
  if (FStroke && FStrokeRemembered) return;
  FStrokeRemembered = FStroke;
  FUndo.push_back(FCells);
  // Past HistorySteps the oldest snapshot goes, and a new change drops the redo stack, whose steps
  // no longer lead from the current cells.
  if (static_cast<int>(FUndo.size()) > HistorySteps) FUndo.pop_front();
  FRedo.clear();
}

void TMapEditing::BeginStroke() {
  FStroke = true;
  FStrokeRemembered = false;
}

void TMapEditing::EndStroke() {
  FStroke = false;
  FStrokeRemembered = false;
}

bool TMapEditing::PaintTerrain(int row, int column, char digit) {
  if (!Inside(row, column) || !IsDigit(digit) || FCells.Terrain[row][column] == digit) return false;
  Remember();
  FCells.Terrain[row][column] = digit;
  return true;
}

bool TMapEditing::PaintObject(int row, int column, char object) {
  if (!Inside(row, column) || !IsObject(object) || FCells.Objects[row][column] == object) return false;
  Remember();
  FCells.Objects[row][column] = object;
  return true;
}

namespace {

// The rectangle's cells of `layer` set to `value` (write) or compared with
// it: whether any differs.
template <typename TLayer>
bool Fill(TLayer& layer, const TCellRect& rect, char value, bool write) {
  // Corners in either order are sorted and clipped, so Row1 = 5, Row2 = -3 covers rows 0..5; a
  // rectangle wholly off the map gives r1 > r2 and no cells.
  const int r1 = std::max(0, std::min(rect.Row1, rect.Row2)), r2 = std::min(MapRows - 1, std::max(rect.Row1, rect.Row2));
  const int c1 = std::max(0, std::min(rect.Column1, rect.Column2)),
            c2 = std::min(MapColumns - 1, std::max(rect.Column1, rect.Column2));
  bool differs = false;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      differs = differs || layer[r][c] != value;
      if (write) layer[r][c] = value;
    }
  return differs;
}

}  // namespace

bool TMapEditing::FillTerrain(const TCellRect& rect, char digit) {
  // The read-only pass runs first, so a fill that changes nothing leaves no empty undo step.
  if (!IsDigit(digit) || !Fill(FCells.Terrain, rect, digit, false)) return false;
  Remember();
  Fill(FCells.Terrain, rect, digit, true);
  return true;
}

bool TMapEditing::FillObjects(const TCellRect& rect, char object) {
  if (!IsObject(object) || !Fill(FCells.Objects, rect, object, false)) return false;
  Remember();
  Fill(FCells.Objects, rect, object, true);
  return true;
}

bool TMapEditing::SetTitle(std::string title) {
  // A line break would end the title's line and shift every row after it.
  title.erase(std::remove_if(title.begin(), title.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
              title.end());
  if (title == FCells.Title) return false;
  Remember();
  FCells.Title = std::move(title);
  return true;
}

bool TMapEditing::Undo() {
  if (FUndo.empty()) return false;
  // A stroke's next paint is a step of its own again.
  FStrokeRemembered = false;
  FRedo.push_back(std::move(FCells));
  FCells = std::move(FUndo.back());
  FUndo.pop_back();
  return true;
}

bool TMapEditing::Redo() {
  if (FRedo.empty()) return false;
  FStrokeRemembered = false;
  FUndo.push_back(std::move(FCells));
  FCells = std::move(FRedo.back());
  FRedo.pop_back();
  return true;
}
