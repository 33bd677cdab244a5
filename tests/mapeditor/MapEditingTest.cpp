// The map being drawn: paints, fills and the title as steps, a stroke as one
// step, undo and redo through them, what counts as a change, and the cells
// read back from the bytes they are saved as.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mapeditor/core/MapEditing.h"

namespace {

// A cell's terrain and object, as one string: "5b".
std::string Cell(const TMapEditing& map, int row, int column) {
  return {map.Cells().Terrain[row][column], map.Cells().Objects[row][column]};
}

TEST(MapEditing, EachStepIsUndoneAndRedoneWhole) {
  struct TStep {
    const char* Name;
    std::function<bool(TMapEditing&)> Do;
    bool Changes;
    std::vector<std::pair<std::pair<int, int>, std::string>> Cells;  // after it
  };
  const TStep steps[] = {
      {"a tile", [](TMapEditing& m) { return m.PaintTerrain(3, 4, '7'); }, true, {{{3, 4}, "70"}}},
      {"the same tile again", [](TMapEditing& m) { return m.PaintTerrain(3, 4, '7'); }, false, {{{3, 4}, "70"}}},
      {"an object", [](TMapEditing& m) { return m.PaintObject(3, 4, 'b'); }, true, {{{3, 4}, "7b"}}},
      {"no such tile or object, or outside",
       [](TMapEditing& m) {
         return m.PaintTerrain(0, 0, 'x') || m.PaintObject(0, 0, 'f') || m.PaintTerrain(30, 0, '5') ||
                m.PaintTerrain(0, -1, '5') || m.FillTerrain({40, 50, 45, 60}, '5');
       },
       false, {{{0, 0}, "10"}}},
      {"a stroke over three cells",
       [](TMapEditing& m) {
         m.BeginStroke();
         const bool changed = m.PaintTerrain(10, 1, '0') && m.PaintTerrain(11, 1, '0') && m.PaintTerrain(12, 1, '0');
         m.EndStroke();
         return changed;
       },
       true, {{{10, 1}, "00"}, {{12, 1}, "00"}}},
      {"a rectangle, corners any way round, clipped", [](TMapEditing& m) { return m.FillTerrain({29, 39, 27, 36}, '9'); },
       true, {{{27, 36}, "90"}, {{29, 39}, "90"}, {{26, 36}, "10"}}},
      {"objects in a rectangle", [](TMapEditing& m) { return m.FillObjects({0, 0, 1, 1}, 'e'); }, true,
       {{{1, 1}, "1e"}}},
      {"the title, its line breaks dropped", [](TMapEditing& m) { return m.SetTitle("Hall\r\nof fame"); }, true, {}},
  };
  TMapEditing map;
  std::vector<TMapCells> after{map.Cells()};  // after each changing step
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    EXPECT_EQ(step.Do(map), step.Changes);
    for (const auto& [cell, value] : step.Cells) EXPECT_EQ(Cell(map, cell.first, cell.second), value);
    if (step.Changes) after.push_back(map.Cells());
  }
  EXPECT_EQ(map.Cells().Title, "Hallof fame");
  // Back through every step and forward again, one step a call.
  for (std::size_t i = after.size() - 1; i > 0; --i) {
    ASSERT_TRUE(map.Undo());
    EXPECT_EQ(map.Cells(), after[i - 1]) << i;
  }
  EXPECT_FALSE(map.Undo());
  for (std::size_t i = 1; i < after.size(); ++i) {
    ASSERT_TRUE(map.Redo());
    EXPECT_EQ(map.Cells(), after[i]) << i;
  }
  EXPECT_FALSE(map.Redo());
  // A new step after an undo: what was undone cannot be redone.
  map.Undo();
  map.PaintTerrain(0, 0, '2');
  EXPECT_FALSE(map.CanRedo());
}

TEST(MapEditing, TheHistoryKeepsItsLastHundredSteps) {
  TMapEditing map;
  for (int i = 0; i < TMapEditing::HistorySteps + 20; ++i)
    ASSERT_TRUE(map.PaintTerrain(i / MapColumns, i % MapColumns, '5'));
  int undone = 0;
  while (map.Undo()) ++undone;
  EXPECT_EQ(undone, TMapEditing::HistorySteps);
  EXPECT_GE(undone, 50);
  // The first twenty are beyond reach.
  EXPECT_EQ(Cell(map, 0, 19), "50");
  EXPECT_EQ(Cell(map, 0, 20), "10");
}

// Saved means what is on disk: undoing back to it is no change to save.
TEST(MapEditing, ModifiedIsAgainstWhatWasSaved) {
  TMapEditing map(ReadMapText(MapText(BlankMap('2'))).Cells);
  EXPECT_FALSE(map.Modified());
  map.PaintTerrain(5, 5, '0');
  EXPECT_TRUE(map.Modified());
  map.Undo();
  EXPECT_FALSE(map.Modified());
  map.Redo();
  map.MarkSaved();
  EXPECT_FALSE(map.Modified());
  const TMapReading saved = ReadMapText(MapText(map.Cells()));
  EXPECT_TRUE(saved.Problems.empty());
  EXPECT_EQ(saved.Cells, map.Cells());
  map.Undo();
  EXPECT_TRUE(map.Modified());
}

}  // namespace
