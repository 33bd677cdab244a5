// The binding rules, keys.txt read and written, the keyboard's and pads'
// holds merged, and a pad's state as actions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/input/ActionHolds.h"
#include "client/input/KeyBindings.h"
#include "client/input/KeyFile.h"
#include "client/input/PadMapping.h"
#include "tests/support/Files.h"

namespace {

// Key codes as a window system gives them: letters as upper-case ASCII,
// others far above (Qt's arrows are 0x01000012…).
constexpr int KLeft = 0x1000012, KUp = 0x1000013, KRight = 0x1000014, KDown = 0x1000015;
constexpr int KSpace = ' ', KEnter = 0x1000004, KEscape = 0x1000000, KTab = 0x1000001;

TKeyBindings Defaults() {
  return TKeyBindings({KLeft, KRight, KUp, KDown, KSpace, KEnter, KEscape, 'B'}, {'T', 'Y', KTab, 'M'});
}

using A = TAction;

TActionSet Set(std::initializer_list<TAction> actions) {
  TActionSet set;
  for (const TAction a : actions) set.set(ActionIndex(a));
  return set;
}

}  // namespace

TEST(KeyBindings, RebindGivesFreeKeysAndRefusesOthersWithTheReason) {
  struct TCase {
    TAction Action;
    int Key;
    std::optional<TRebindRefusal> Refusal;
  } cases[] = {
      {A::Jump, 'J', std::nullopt},
      {A::Jump, KSpace, std::nullopt},  // its own key again
      {A::Left, 'A', std::nullopt},
      {A::Fire, KLeft, TRebindRefusal{TRefusalKind::Taken, A::Left}},
      {A::Left, 'B', TRebindRefusal{TRefusalKind::Taken, A::Buy}},
      {A::Buy, u'И', std::nullopt},      // B's own key in the Russian layout
      {A::Jump, u'и', TRebindRefusal{TRefusalKind::Taken, A::Buy}},
      {A::Fire, 'T', TRebindRefusal{TRefusalKind::Fixed}},
      {A::Fire, 'y', TRebindRefusal{TRefusalKind::Fixed}},
      {A::Fire, u'Е', TRebindRefusal{TRefusalKind::Fixed}},  // T's key, Russian layout
      {A::Up, KTab, TRebindRefusal{TRefusalKind::Fixed}},
      {A::Up, u'Ь', TRebindRefusal{TRefusalKind::Fixed}},  // M's key
      {A::Up, 0, TRebindRefusal{TRefusalKind::NoKey}},
      {A::Up, -7, TRebindRefusal{TRefusalKind::NoKey}},
  };
  for (const TCase& c : cases) {
    TKeyBindings keys = Defaults();
    const TKeyTable before = keys.Keys();
    EXPECT_EQ(keys.Rebind(c.Action, c.Key), c.Refusal) << ActionWord(c.Action) << ' ' << c.Key;
    if (c.Refusal) EXPECT_EQ(keys.Keys(), before);
    else EXPECT_EQ(keys.ActionOf(c.Key), c.Action);
  }
}

TEST(KeyBindings, KeysWorkInEitherLayoutAndResetRestoresTheDefaults) {
  TKeyBindings keys = Defaults();
  // The buy key is B, or И on the same key of a Russian layout, in either case.
  for (const int key : {int('B'), int(u'И'), int(u'и')}) EXPECT_EQ(keys.ActionOf(key), A::Buy) << key;
  EXPECT_EQ(keys.ActionOf(KEscape), A::Leave);
  EXPECT_EQ(keys.ActionOf('N'), std::nullopt);
  EXPECT_EQ(keys.ActionOf(0), std::nullopt);

  ASSERT_EQ(keys.Rebind(A::Jump, u'Ф'), std::nullopt);  // A's key
  EXPECT_EQ(keys.KeyOf(A::Jump), 'A');
  EXPECT_EQ(keys.ActionOf('A'), A::Jump);
  EXPECT_EQ(keys.ActionOf(KSpace), std::nullopt);  // the old key does nothing now
  keys.Reset();
  EXPECT_EQ(keys.Keys(), Defaults().Keys());
}

// A file's pairs over the defaults: a swap holds, a pair that clashes with
// an earlier one or names a fixed key is skipped, and an action whose
// default was given away has no key.
TEST(KeyBindings, TakeResolvesAFilesPairs) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<TAction, int>> Pairs;
    std::vector<std::pair<TAction, int>> Expected;  // differences from the defaults
  } cases[] = {
      {"none", {}, {}},
      {"swap", {{A::Left, KRight}, {A::Right, KLeft}}, {{A::Left, KRight}, {A::Right, KLeft}}},
      {"default given away", {{A::Jump, KUp}}, {{A::Jump, KUp}, {A::Up, 0}}},
      {"later clash skipped", {{A::Jump, 'J'}, {A::Fire, 'J'}}, {{A::Jump, 'J'}}},
      {"action twice: first wins", {{A::Jump, 'J'}, {A::Jump, 'K'}}, {{A::Jump, 'J'}}},
      {"fixed and no key skipped", {{A::Jump, 'T'}, {A::Fire, 0}, {A::Fire, KTab}}, {}},
      {"russian letter as latin", {{A::Buy, u'П'}}, {{A::Buy, 'G'}}},
  };
  for (const TCase& c : cases) {
    TKeyBindings keys = Defaults();
    ASSERT_EQ(keys.Rebind(A::Down, 'S'), std::nullopt);  // Take starts from the defaults, not from this
    keys.Take(c.Pairs);
    TKeyTable expected = Defaults().Keys();
    for (const auto& [action, key] : c.Expected) expected[ActionIndex(action)] = key;
    EXPECT_EQ(keys.Keys(), expected) << c.Name;
  }
}

TEST(KeyFile, LinesItDoesNotUnderstandAreSkipped) {
  struct TCase {
    const char* Line;
    bool Taken;
  } cases[] = {
      {"jump 74", true},       {"jump  74", false},  {"jump 074", false}, {"jump +74", false},
      {"jump 74 ", false},     {"Jump 74", false},   {"hop 74", false},   {"jump", false},
      {"jump 2147483648", false}, {"jump 99999999999", false}, {"", false}, {"jump 7a", false},
  };
  for (const TCase& c : cases) {
    TKeyBindings keys = Defaults();
    TakeKeyLines(keys, {"fire 70", c.Line});
    EXPECT_EQ(keys.KeyOf(A::Fire), 'F') << c.Line;  // the good line around it still counts
    EXPECT_EQ(keys.KeyOf(A::Jump), c.Taken ? 74 : KSpace) << c.Line;
  }
}

TEST(KeyFile, WrittenKeysReadBackAndAMissingFileMeansTheDefaults) {
  TTempDir dir;
  const std::filesystem::path config = dir.Path() / "config" / "dorvex";
  const std::filesystem::path file = config / KeyFileName;

  TKeyBindings keys = Defaults();
  LoadKeyFile(keys, file);
  EXPECT_EQ(keys.Keys(), Defaults().Keys());

  ASSERT_EQ(keys.Rebind(A::Left, 'A'), std::nullopt);
  ASSERT_EQ(keys.Rebind(A::Fire, KSpace), TRebindRefusal({TRefusalKind::Taken, A::Jump}));
  ASSERT_EQ(keys.Rebind(A::Jump, 'W'), std::nullopt);
  ASSERT_EQ(keys.Rebind(A::Fire, KSpace), std::nullopt);
  std::string error;
  ASSERT_TRUE(SaveKeyFile(keys, file, config, &error)) << error;  // makes the folder
  EXPECT_EQ(ReadFile(file).substr(0, 13), "left 65\nright");

  TKeyBindings again = Defaults();
  LoadKeyFile(again, file);
  EXPECT_EQ(again.Keys(), keys.Keys());
}

TEST(KeyFile, ABadFileIsReadBoundedAndNeverTouched) {
  TTempDir dir;
  const std::filesystem::path file = dir.Path() / KeyFileName;
  // A good line among junk, an over-long line that would read as a key once
  // cut, and a great deal more after.
  std::string text = "junk\xff\njump 74\nfire 7" + std::string(100, '0') + "\n";
  text += std::string(1 << 20, 'x');
  WriteFile(file, text);
  TKeyBindings keys = Defaults();
  LoadKeyFile(keys, file);
  EXPECT_EQ(keys.KeyOf(A::Jump), 74);
  EXPECT_EQ(keys.KeyOf(A::Fire), KEnter);
  EXPECT_EQ(ReadFile(file), text);

  // A folder in the file's place: the defaults, and saving says why.
  const std::filesystem::path folder = dir.Path() / "folder";
  std::filesystem::create_directories(folder / KeyFileName / "inside");
  LoadKeyFile(keys, folder / KeyFileName);
  EXPECT_EQ(keys.Keys(), Defaults().Keys());
  std::string error;
  EXPECT_FALSE(SaveKeyFile(keys, folder / KeyFileName, {}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder / KeyFileName / "inside"));
}

// An action held by the keyboard and a pad lasts until both let go; jumping
// and buying happen at each source's own press.
TEST(ActionHolds, HeldWhileEitherHoldsIt) {
  TActionHolds holds;
  using C = std::vector<TActionChange>;
  EXPECT_EQ(holds.Press(TActionHolds::Keyboard, A::Left), (C{{A::Left, true}}));
  EXPECT_EQ(holds.Hold(0, Set({A::Left, A::Fire})), (C{{A::Fire, true}}));
  EXPECT_EQ(holds.Release(TActionHolds::Keyboard, A::Left), C{});
  EXPECT_EQ(holds.Hold(0, Set({A::Fire})), (C{{A::Left, false}}));
  EXPECT_EQ(holds.Press(TActionHolds::Keyboard, A::Fire), C{});
  EXPECT_EQ(holds.Hold(0, {}), C{});  // the pad unplugged: the keyboard still fires
  EXPECT_EQ(holds.Release(TActionHolds::Keyboard, A::Fire), (C{{A::Fire, false}}));
  EXPECT_EQ(holds.Release(TActionHolds::Keyboard, A::Fire), C{});
  EXPECT_TRUE(holds.Held().none());

  // Press-once actions: each source's own rising edge, never a let-go.
  EXPECT_EQ(holds.Hold(0, Set({A::Jump})), (C{{A::Jump, true}}));
  EXPECT_EQ(holds.Hold(1, Set({A::Jump, A::Buy})), (C{{A::Jump, true}, {A::Buy, true}}));
  EXPECT_EQ(holds.Hold(0, Set({A::Jump, A::Right})), (C{{A::Right, true}}));
  EXPECT_EQ(holds.Hold(0, {}), (C{{A::Right, false}}));
  EXPECT_EQ(holds.Hold(0, Set({A::Jump})), (C{{A::Jump, true}}));
}

TEST(PadMapping, StateToActions) {
  struct TCase {
    const char* Name;
    TPadState Pad;
    TActionSet Held;
  } cases[] = {
      {"rest", {}, {}},
      {"d-pad", {.DpadUp = true, .DpadLeft = true}, Set({A::Up, A::Left})},
      {"buttons", {.A = true, .X = true}, Set({A::Jump, A::Buy})},
      {"stick inside the dead zone", {.LeftX = -7000, .LeftY = 3000}, {}},
      {"stick just outside, straight", {.LeftX = 8100}, Set({A::Right})},
      {"stick left, a little up", {.LeftX = -30000, .LeftY = -10000}, Set({A::Left})},
      {"stick diagonal", {.LeftX = 20000, .LeftY = 20000}, Set({A::Right, A::Down})},
      {"stick full up", {.LeftX = 0, .LeftY = -32768}, Set({A::Up})},
      {"stick up, a little left", {.LeftX = -10000, .LeftY = -30000}, Set({A::Up})},
      {"trigger under threshold", {.RightTrigger = 16384}, {}},
      {"trigger past threshold", {.RightTrigger = 16385}, Set({A::Fire})},
      {"d-pad and stick agree", {.DpadRight = true, .LeftX = 32767}, Set({A::Right})},
  };
  for (const TCase& c : cases) EXPECT_EQ(PadActions(c.Pad), c.Held) << c.Name;
}
