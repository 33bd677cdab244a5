// Any file as a map, read as the game reads one: it loads, or it stops with
// the game's own error, the picture sees tiles in order with a digit each,
// and no more of the file is held than the map needs.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "world/MapLoader.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/LineReader.h"

namespace {

class TCheckingPicture : public TMapPicture {
public:
  void DrawTile(int row, int column, int digit) override {
    FUZZ_CHECK(!FFinished);
    FUZZ_CHECK(digit >= 0 && digit <= 9);
    // Row by row, each left to right, from (1, 1).
    const int expected = FTiles;
    FUZZ_CHECK(row == expected / MapColumns + 1 && column == expected % MapColumns + 1);
    ++FTiles;
  }
  void Finish() override {
    FUZZ_CHECK(!FFinished);
    FUZZ_CHECK(FTiles == MapRows * MapColumns);
    FFinished = true;
  }

  int FTiles = 0;
  bool FFinished = false;
};

TWorld& World() {
  static TWorld* world = new TWorld;
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream file(text);
  const TLineList lines = ReadLines(file, MapFileLimits);

  // The bounded read is exactly the head of splitting everything, here fed a
  // byte at a time so that every break also falls between two pieces.
  TLineSplitter whole;
  for (const char& ch : text) FUZZ_CHECK(whole.Feed(std::string_view(&ch, 1)) == 1);
  const std::vector<std::string> all = whole.Finish();
  FUZZ_CHECK(lines.Count() == std::min(all.size(), MapFileLimits.MaxLines));
  for (std::size_t i = 0; i < lines.Count(); ++i)
    FUZZ_CHECK(lines.Lines()[i] == all[i].substr(0, MapFileLimits.MaxLineBytes));

  TWorld& world = World();
  TCheckingPicture picture;
  try {
    LoadMap(world, lines, &picture);
  } catch (const EDorvexError&) {
    FUZZ_CHECK(!picture.FFinished);
    return 0;
  }
  FUZZ_CHECK(picture.FFinished);
  for (int r = 1; r <= MapRows; ++r) {
    for (int c = 1; c <= MapColumns; ++c) {
      const char ch = world.FMapText[r][c];
      const int y = (r - 1) * CellSize, x = (c - 1) * CellSize;
      if (ch >= '0' && ch <= '4') FUZZ_CHECK(world.FPassable.At(y, x) == 1);
      if (ch == '0') FUZZ_CHECK(world.FLadder.At(y, x) == 1);
    }
  }
  for (int r = 1; r <= MapRows; ++r)
    for (int c = 1; c <= MapColumns; ++c) FUZZ_CHECK(world.FObjects[r][c] <= 5);
  return 0;
}
