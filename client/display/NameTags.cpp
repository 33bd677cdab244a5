/*
 * Builds one name tag for each shown soldier with a name, centring it over the sprite's middle and
 * ending it NameTagBottom rows below the sprite's top, at the width the caller measured.
 */
#include "client/display/NameTags.h"

#include <algorithm>
#include <cstdint>

#include "client/display/Render.h"

std::vector<TNameTag> PlaceNameTags(const TWorld& world, const std::array<std::string, MaxSlot + 1>& names, int ownSlot,
                                    const TFrameMotion* motion, const TTagWidth& widthOf) {
  std::vector<TNameTag> tags;
  for (int slot = 1; slot <= MaxSlot; ++slot) {
    const std::string& name = names[slot];
    if (name.empty() || !SoldierShown(world, slot)) continue;
    // Places come from state lines: any 32-bit value, so wide arithmetic.
    const TPoint at = SoldierPlace(world, slot, motion);
    const int64_t x = at.X, y = at.Y;
    // A soldier whose sprite box lies wholly outside the picture gets no tag; one that is partly
    // on the screen still does.
    if (x + PlayerSize <= 0 || x >= ScreenWidth || y + PlayerSize <= 0 || y >= ScreenHeight) continue;
    const bool own = slot == ownSlot;
    const int width = std::clamp(widthOf ? widthOf(name, own) : 1, 1, ScreenWidth);
    const int64_t left = x + PlayerSize / 2 - width / 2;
    const int64_t top = y + NameTagBottom - NameTagHeight;
    // Clamping keeps the box inside the picture: with width 40 and x at 790, left is at least 770
    // and becomes 800 - 40 = 760.
    tags.push_back(TNameTag{slot, name, own, static_cast<int>(std::clamp<int64_t>(left, 0, ScreenWidth - width)),
                            static_cast<int>(std::clamp<int64_t>(top, 0, ScreenHeight - NameTagHeight)), width,
                            NameTagHeight});
  }
  return tags;
}
