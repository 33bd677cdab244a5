/*
 * Draws one soldier cell from code. DrawSoldier fills a key-coloured image, takes the team's
 * colours from LookOf, and paints a front view for direction 1, a back view for 2 and a
 * right-facing side view otherwise, which it mirrors for 4. Each view paints back to front, far
 * limbs before the torso and the head and rifle after it, so later parts cover earlier ones. The
 * shared Shape rows and columns place each rifle's muzzle where DrawSoldier later adds the flash.
 */
#include "artgen/Soldier.h"

#include "artgen/Canvas.h"

namespace {

using namespace Shape;

// Ct selects the helmet-and-visor head and the chest panel instead of the scarf look.
struct TLook {
  bool Ct;
  TShade Jacket, Trousers, Boots, Pack, Stock;
};

TLook LookOf(int team) {
  // Team 1 gets the navy look with Ct set; any other value falls through to the tan look.
  if (team == 1) return {true, Pal::NavyJacket, Pal::NavyTrousers, Pal::BlackBoots, Pal::NavyPack, Pal::Gunmetal};
  return {false, Pal::TanJacket, Pal::BrownTrousers, Pal::BrownBoots, Pal::KhakiPack, Pal::WoodStock};
}

// The far limb of a pair reads darker.
TShade Far(const TShade& s) { return {s.Mid, s.Dark, s.Dark}; }

void Leg(TCanvas& c, const TLook& k, int hipX, int footX, int footRow, bool far, bool toeRight) {
  const TShade trousers = far ? Far(k.Trousers) : k.Trousers;
  const TShade boots = far ? Far(k.Boots) : k.Boots;
  // The trouser limb stops 3 rows above the foot row, where the 4-row boot begins; with toeRight
  // false the boot starts one column further left.
  c.Limb(hipX, footX, HipRow, footRow - 3, 6, trousers);
  c.Box(toeRight ? footX : footX - 1, footRow - 3, 7, 4, boots);
}

void Arm(TCanvas& c, const TLook& k, int shoulderX, int handX, int top, int handRow, bool far) {
  const TShade sleeve = far ? Far(k.Jacket) : k.Jacket;
  // A hand above the shoulder top counts as a raised arm: the sleeve runs from just below the hand
  // down to TorsoTop + 8. Otherwise the sleeve hangs from top to the row above the hand.
  if (handRow < top) c.Limb(handX, shoulderX, handRow + 3, TorsoTop + 8, 4, sleeve);  // raised
  else c.Limb(shoulderX, handX, top, handRow - 1, 4, sleeve);
  c.Box(handX, handRow, 4, 3, Pal::Skin);
}

void Flash(TCanvas& c, int x, int y, bool vertical) {
  // A small star: core, hot ring, orange tips.
  if (vertical) {
    c.Rect(x - 1, y - 1, 3, 3, Pal::FlashHot);
    c.Px(x, y, Pal::FlashCore);
    c.Px(x, y - 2, Pal::FlashEdge);
    c.Px(x, y + 2, Pal::FlashEdge);
    c.Px(x - 2, y, Pal::FlashEdge);
    c.Px(x + 2, y, Pal::FlashEdge);
  } else {
    // The horizontal flash starts at x and spreads 3 columns to the right, ahead of a right-facing
    // muzzle.
    c.Rect(x, y - 2, 3, 5, Pal::FlashHot);
    c.Rect(x, y - 1, 3, 2, Pal::FlashCore);
    c.Px(x, y - 3, Pal::FlashEdge);
    c.Px(x, y + 3, Pal::FlashEdge);
  }
}

void Belt(TCanvas& c, int x, int w) {
  // The belt takes the two rows just above HipRow; Side's Belt(c, 24, 12) puts the buckle at
  // column 30.
  c.Rect(x, HipRow - 2, w, 2, Pal::BrownBoots.Dark);
  c.Px(x + w / 2, HipRow - 2, Pal::Ochre.Light);
}

// ---- Side view, facing right; the left view is its mirror image.

void HeadSide(TCanvas& c, const TLook& k) {
  if (k.Ct) {
    c.Box(27, 10, 9, 6, Pal::Skin);
    c.Rect(27, 4, 7, 1, Pal::SteelHelmet.Light);
    c.Rect(25, 5, 11, 1, Pal::SteelHelmet.Light);
    c.Box(24, 6, 13, 5, Pal::SteelHelmet);
    c.Rect(31, 9, 6, 2, Pal::Visor);
    c.Px(35, 9, Pal::VisorGlint);
    c.Rect(28, 11, 1, 4, Pal::Black);  // chin strap
    c.Rect(26, 15, 9, 2, k.Jacket.Dark);
  } else {
    c.Box(26, 7, 10, 9, Pal::Skin);
    c.Rect(25, 8, 3, 5, Pal::Hair);
    c.Rect(27, 4, 8, 1, Pal::RedScarf.Light);
    c.Box(25, 5, 11, 3, Pal::RedScarf);
    c.Rect(22, 6, 3, 2, Pal::RedScarf.Mid);  // knot tails behind
    c.Rect(21, 8, 3, 2, Pal::RedScarf.Dark);
    c.Px(33, 10, Pal::Black);
    c.Px(36, 11, Pal::Skin.Mid);
    c.Px(34, 13, Pal::Skin.Dark);
    c.Box(25, 15, 11, 3, Pal::RedScarf);
  }
}

void Side(TCanvas& c, const TLook& k, int step, bool firing) {
  // Legs apart on step 0, crossing on step 1.
  if (step == 0) {
    // The far leg comes first so the torso covers its top. Step 0 spreads the feet to columns 20
    // and 34; step 1 moves them to 29 and 25 so they cross.
    Leg(c, k, 26, 20, FootRow, true, true);
  } else {
    Leg(c, k, 27, 29, FootRow, true, true);
  }
  // The far arm is drawn only when not firing.
  if (!firing) Arm(c, k, 27, 27, TorsoTop + 1, 28, true);
  c.Box(24, TorsoTop, 12, HipRow - TorsoTop, k.Jacket);
  if (k.Ct) c.Box(27, TorsoTop + 3, 8, 12, Far(k.Jacket));
  else c.Rect(31, 26, 4, 3, k.Jacket.Dark);  // pocket
  Belt(c, 24, 12);
  if (step == 0) Leg(c, k, 29, 34, FootRow, false, true);
  else Leg(c, k, 28, 25, FootRow, false, true);
  HeadSide(c, k);

  if (firing) {
    // Rifle at the shoulder; the muzzle ends at column 56, on the gun row.
    c.Box(18, GunRow - 1, 9, 4, k.Stock);
    c.Box(27, GunRow - 2, 16, 5, Pal::Gunmetal);
    c.Rect(43, GunRow - 1, 14, 2, Pal::Gunmetal.Mid);
    c.Rect(43, GunRow, 14, 1, Pal::Gunmetal.Dark);
    c.Px(53, GunRow - 2, Pal::Gunmetal.Dark);
    c.Limb(35, 37, GunRow + 3, GunRow + 8, 4, Pal::Gunmetal);
    Arm(c, k, 27, 31, TorsoTop + 1, GunRow + 2, false);
    c.Rect(32, GunRow + 3, 9, 3, k.Jacket.Mid);
    c.Rect(32, GunRow + 5, 9, 1, k.Jacket.Dark);
    c.Box(41, GunRow + 1, 3, 3, Pal::Skin);
  } else {
    // Rifle held low at the hip, pointing ahead.
    c.Box(17, 27, 8, 4, k.Stock);
    c.Box(25, 27, 14, 4, Pal::Gunmetal);
    c.Rect(39, 28, 11, 2, Pal::Gunmetal.Mid);
    c.Rect(39, 29, 11, 1, Pal::Gunmetal.Dark);
    c.Limb(31, 32, 31, 35, 3, Pal::Gunmetal);
    Arm(c, k, 31, 36, TorsoTop + 1, 28, false);
  }
}

// ---- Front view: turned toward the viewer.

void HeadFront(TCanvas& c, const TLook& k) {
  c.Rect(27, 15, 6, 2, Pal::Skin.Dark);
  if (k.Ct) {
    c.Box(26, 10, 8, 6, Pal::Skin);
    c.Rect(26, 4, 8, 1, Pal::SteelHelmet.Light);
    c.Box(24, 5, 12, 5, Pal::SteelHelmet);
    c.Rect(24, 8, 12, 3, Pal::Visor);
    c.Px(26, 8, Pal::VisorGlint);
    c.Px(27, 8, Pal::VisorGlint);
    c.Px(29, 14, Pal::Skin.Dark);
    c.Px(30, 14, Pal::Skin.Dark);
  } else {
    c.Box(25, 6, 10, 10, Pal::Skin);
    c.Rect(26, 4, 8, 1, Pal::RedScarf.Light);
    c.Box(24, 5, 12, 3, Pal::RedScarf);
    c.Px(27, 10, Pal::Black);
    c.Px(32, 10, Pal::Black);
    c.Rect(27, 9, 2, 1, Pal::Hair);
    c.Rect(31, 9, 2, 1, Pal::Hair);
    c.Box(24, 12, 12, 5, Pal::RedScarf);  // scarf over mouth and chin
  }
}

void Front(TCanvas& c, const TLook& k, int step, bool firing) {
  // Step 0 lifts the right foot 2 rows, and step 1 the left.
  const int leftFoot = step == 0 ? FootRow : FootRow - 2;
  const int rightFoot = step == 0 ? FootRow - 2 : FootRow;
  Leg(c, k, 24, 23, leftFoot, false, false);
  Leg(c, k, 30, 31, rightFoot, false, true);
  c.Box(22, TorsoTop, 16, HipRow - TorsoTop, k.Jacket);
  if (k.Ct) {
    c.Box(24, TorsoTop + 2, 12, 13, Far(k.Jacket));
    c.Px(32, TorsoTop + 4, Pal::CoolBlue.Light);
  } else {
    c.Rect(29, TorsoTop + 2, 2, 16, k.Jacket.Dark);
    c.Rect(24, 25, 4, 3, k.Jacket.Dark);
    c.Rect(32, 25, 4, 3, k.Jacket.Dark);
  }
  Belt(c, 22, 16);
  HeadFront(c, k);
  if (firing) {
    // Rifle pointing down on the viewer's left; muzzle above the flash.
    c.Box(DownGunColumn - 1, 28, 3, 25, Pal::Gunmetal);
    c.Box(DownGunColumn - 1, 24, 3, 5, k.Stock);
    c.Rect(DownGunColumn + 2, 38, 3, 5, Pal::Gunmetal.Mid);
    Arm(c, k, 18, 19, TorsoTop + 1, 30, false);
    c.Limb(36, 23, TorsoTop + 3, 36, 4, k.Jacket);
    c.Box(21, 37, 4, 3, Pal::Skin);
  } else {
    // The arms swing against each other: on step 0 the left hand is at row 33 and the right at 37,
    // and step 1 swaps them.
    const int swing = step == 0 ? -2 : 2;
    Arm(c, k, 18, 18, TorsoTop + 1, 35 + swing, false);
    Arm(c, k, 38, 38, TorsoTop + 1, 35 - swing, false);
    c.Line(24, 35, 37, 22, Pal::Gunmetal.Mid, 3);
    c.Line(25, 36, 38, 23, Pal::Gunmetal.Dark, 1);
    c.Line(20, 39, 23, 36, k.Stock.Mid, 3);
  }
}

// ---- Back view: seen from behind, as when climbing.

void HeadBack(TCanvas& c, const TLook& k) {
  if (k.Ct) {
    c.Rect(27, 12, 6, 4, Pal::Skin.Mid);
    c.Rect(26, 4, 8, 1, Pal::SteelHelmet.Light);
    c.Box(24, 5, 12, 8, Pal::SteelHelmet);
    c.Rect(25, 11, 10, 1, Pal::SteelHelmet.Dark);
  } else {
    c.Box(25, 6, 10, 10, {Pal::Hair, Pal::Hair, Pal::BrownBoots.Dark});
    c.Px(24, 10, Pal::Skin.Mid);
    c.Px(35, 10, Pal::Skin.Mid);
    c.Rect(26, 4, 8, 1, Pal::RedScarf.Light);
    c.Box(24, 5, 12, 3, Pal::RedScarf);
    c.Rect(28, 8, 2, 5, Pal::RedScarf.Mid);  // knot tails
    c.Rect(30, 8, 2, 4, Pal::RedScarf.Dark);
  }
  c.Rect(26, 15, 8, 2, k.Jacket.Dark);
}

void Back(TCanvas& c, const TLook& k, int step, bool firing) {
  // Each climbing step lifts one foot 6 rows while the other stays on the foot row.
  const int leftFoot = step == 0 ? FootRow - 6 : FootRow;
  const int rightFoot = step == 0 ? FootRow : FootRow - 6;
  Leg(c, k, 24, 24, leftFoot, false, false);
  Leg(c, k, 30, 30, rightFoot, false, true);
  c.Box(22, TorsoTop, 16, HipRow - TorsoTop, k.Jacket);
  Belt(c, 22, 16);
  c.Box(24, TorsoTop + 2, 12, 14, k.Pack);
  c.Rect(25, TorsoTop + 8, 10, 1, k.Pack.Dark);
  c.Rect(28, TorsoTop + 10, 4, 2, k.Ct ? Pal::CoolBlue.Mid : Pal::Ochre.Mid);
  HeadBack(c, k);
  if (firing) {
    // Rifle raised straight up on the right; the muzzle is above the head.
    c.Box(UpGunColumn - 1, 4, 3, 26, Pal::Gunmetal);
    // The barrel spans rows 4..29 with the stock below it; the flash at row 2 sits above the
    // muzzle.
    c.Box(UpGunColumn - 1, 30, 3, 6, k.Stock);
    c.Limb(37, 38, 12, TorsoTop + 6, 4, k.Jacket);
    c.Box(UpGunColumn - 2, 10, 4, 3, Pal::Skin);
    const int leftHand = step == 0 ? 6 : 34;
    Arm(c, k, 18, 19, TorsoTop + 1, leftHand, false);
  } else {
    c.Line(25, 33, 36, 18, Pal::Gunmetal.Mid, 2);
    c.Line(23, 35, 25, 33, k.Stock.Mid, 2);
    // Climbing: one hand up, the other down, swapping each step.
    if (step == 0) {
      Arm(c, k, 19, 19, TorsoTop + 1, 6, false);
      Arm(c, k, 38, 38, TorsoTop + 1, 34, false);
    } else {
      Arm(c, k, 18, 18, TorsoTop + 1, 34, false);
      Arm(c, k, 37, 37, TorsoTop + 1, 6, false);
    }
  }
}

}  // namespace

QImage DrawSoldier(int team, int dir, int step, bool firing) {
  QImage image(Cell, Cell, QImage::Format_RGB32);
  TCanvas c(image);
  c.Fill(Pal::Key);
  const TLook k = LookOf(team);
  // Directions 3 and 4, and any other value, take the right-facing side view.
  switch (dir) {
    case 1: Front(c, k, step, firing); break;
    case 2: Back(c, k, step, firing); break;
    default: Side(c, k, step, firing); break;
  }
  c.Outline(0, 0, Cell, Cell);
  // The flash glows: drawn after the outline so it has none.
  if (firing) {
    // Each flash sits just past its muzzle: below the front rifle, above the back one, and at
    // column 57, one past the side barrel's end.
    if (dir == 1) Flash(c, DownGunColumn, 56, true);
    else if (dir == 2) Flash(c, UpGunColumn, 2, true);
    else Flash(c, 57, GunRow, false);
  }
  // Mirroring last flips the soldier, rifle and flash together to face left.
  if (dir == 4) c.MirrorX(0, 0, Cell, Cell);
  return image;
}
