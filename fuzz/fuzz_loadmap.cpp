// Any file as a map: it loads, or it stops with the game's own error, and the
// picture sees tiles in order with a digit each.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "client/world/MapLoader.h"
#include "platform/Errors.h"
#include "platform/LineList.h"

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
  TLineList lines;
  lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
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
