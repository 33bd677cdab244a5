#pragma once
// What changed on the screen since the last present, so the window repaints
// only that: a map frame mostly differs from the one before in the players,
// the bullets and the bars.
#include <cstdint>
#include <vector>

// Rows First..End-1 of the picture, of which columns Left..Right-1 changed.
struct TDamageBand {
  int First = 0;
  int End = 0;
  int Left = 0;
  int Right = 0;

  bool operator==(const TDamageBand&) const = default;
};

class TPresentDamage {
public:
  // Changed rows less than this apart are joined into one band, so a moving
  // player is one band rather than dozens.
  static constexpr int JoinGap = 16;

  // Compares `pixels` (width x height RGB565, width per row) with the frame
  // seen last and keeps it. Everything is damaged the first time, after
  // Forget, and when the size changed.
  std::vector<TDamageBand> Update(const uint16_t* pixels, int width, int height);
  // The next Update reports the whole picture.
  void Forget() { FLast.clear(); }

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint16_t> FLast;  // the frame seen last, row by row; empty: none
};
