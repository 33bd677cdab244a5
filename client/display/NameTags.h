#pragma once
// Where each player's name goes over the picture: small, centred above its
// soldier where this frame draws it, kept on the screen. Placing only; the
// window's overlay paints the tags (MatchOverlay.h).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "client/display/FrameMotion.h"
#include "protocol/Limits.h"
#include "world/World.h"

// A tag's height, game pixels; its text is a little smaller.
constexpr int NameTagHeight = 12;
// The tag's bottom edge, in rows below the sprite's top: the soldier's head
// starts at its cell's row 3, so the tag ends just above it.
constexpr int NameTagBottom = 2;

struct TNameTag {
  int Slot = 0;      // 1..MaxSlot
  std::string Name;  // UTF-8, not empty
  bool Own = false;  // the local player's: marked, so it finds itself among team-mates
  int Left = 0;      // the tag's box, game pixels, wholly inside the 800x600 picture
  int Top = 0;
  int Width = 0;   // 1..ScreenWidth
  int Height = 0;  // NameTagHeight

  bool operator==(const TNameTag&) const = default;
};

// How wide, in game pixels, the painter draws the tag of `name` (own tags
// carry a mark). Anything below 1 counts as 1, anything past the screen as
// its width.
using TTagWidth = std::function<int(const std::string& name, bool own)>;

// A tag for each player Render draws (alive and present) whose name is not
// empty, in slot order, at the place Render draws it (the motion's when
// given, the world's otherwise); none for a soldier wholly off the screen.
// names: by slot, index 0 unused. ownSlot: the local player's slot.
std::vector<TNameTag> PlaceNameTags(const TWorld& world, const std::array<std::string, MaxSlot + 1>& names, int ownSlot,
                                    const TFrameMotion* motion, const TTagWidth& widthOf);
