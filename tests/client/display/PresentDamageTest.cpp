/*
 * Checks that TPresentDamage compares each 16-bit frame with the one it saw last and returns bands
 * of rows, each with the column bounds of its changes, all half-open. The fixture primes it with a
 * frame of all 7s. Change then flips the given pixels and returns the next Update's bands, and one
 * more Update must find nothing.
 */
#include "client/display/PresentDamage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int W = 40, H = 60;

struct TDamageFixture {
  TDamageFixture() : Frame(W * H, 7) { Damage.Update(Frame.data(), W, H); }
  std::vector<TDamageBand> Change(const std::vector<std::pair<int, int>>& pixels) {
    // XOR with a nonzero constant always changes a pixel, though a pixel named twice would flip
    // back to its old value.
    for (const auto& [x, y] : pixels) Frame[y * W + x] ^= 0x1234;
    return Damage.Update(Frame.data(), W, H);
  }
  std::vector<uint16_t> Frame;
  TPresentDamage Damage;
};

TEST(PresentDamage, ReportsTheChangedRowsAndColumns) {
  // One row beyond the join gap, so the far case's two rows stay separate bands, while rows 10 and
  // 20 are expected to merge.
  const int far = TPresentDamage::JoinGap + 1;
  struct TCase {
    const char* What;
    std::vector<std::pair<int, int>> Pixels;  // x, y
    std::vector<TDamageBand> Want;            // first, end, left, right
  } cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{5, 9}}, {{9, 10, 5, 6}}},
      {"a row's first and last pixels", {{0, 3}, {W - 1, 3}}, {{3, 4, 0, W}}},
      {"pixels inside one four-pixel step", {{17, 0}, {18, 0}}, {{0, 1, 17, 19}}},
      {"near rows join, columns widen", {{30, 10}, {2, 20}}, {{10, 21, 2, 31}}},
      {"far rows stay apart", {{1, 0}, {2, far}}, {{0, 1, 1, 2}, {far, far + 1, 2, 3}}},
      {"the last row", {{W - 1, H - 1}}, {{H - 1, H, W - 1, W}}},
  };
  for (const TCase& c : cases) {
    // A fresh fixture per case, so no case sees another case's flipped pixels.
    TDamageFixture f;
    EXPECT_EQ(f.Change(c.Pixels), c.Want) << c.What;
    // What was reported is now the frame seen last.
    EXPECT_TRUE(f.Damage.Update(f.Frame.data(), W, H).empty()) << c.What;
  }
}

TEST(PresentDamage, TheWholePictureFirstAfterForgetAndOnANewSize) {
  const std::vector<TDamageBand> whole{{0, H, 0, W}};
  TPresentDamage damage;
  const std::vector<uint16_t> frame(W * H, 1);
  EXPECT_EQ(damage.Update(frame.data(), W, H), whole);
  damage.Forget();
  EXPECT_EQ(damage.Update(frame.data(), W, H), whole);
  // Width and height swap: 60 columns by 40 rows, so the band is rows 0..40 and columns 0..60.
  const std::vector<TDamageBand> taller{{0, W, 0, H}};
  EXPECT_EQ(damage.Update(frame.data(), H, W), taller);  // same pixel count, other shape
  EXPECT_TRUE(damage.Update(nullptr, W, H).empty());
}

}  // namespace
