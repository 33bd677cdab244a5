/*
 * Keeps one key per action, every key folded by LayoutFreeKey first, so lower case and
 * Russian-layout letters match the same US key. Rebind changes a single action and refuses fixed
 * keys, keys of 0 or below, and keys another action holds. Take applies a whole list of pairs at
 * once and fills each unnamed action from the defaults.
 */
#include "client/input/KeyBindings.h"

#include <algorithm>

namespace {

// The Russian ЙЦУКЕН layout's letters, upper case, and the US key each sits on.
constexpr std::pair<char16_t, char> RussianKeys[] = {
    {u'Й', 'Q'}, {u'Ц', 'W'}, {u'У', 'E'}, {u'К', 'R'}, {u'Е', 'T'},  {u'Н', 'Y'},  {u'Г', 'U'}, {u'Ш', 'I'},
    {u'Щ', 'O'}, {u'З', 'P'}, {u'Х', '['}, {u'Ъ', ']'}, {u'Ф', 'A'},  {u'Ы', 'S'},  {u'В', 'D'}, {u'А', 'F'},
    {u'П', 'G'}, {u'Р', 'H'}, {u'О', 'J'}, {u'Л', 'K'}, {u'Д', 'L'},  {u'Ж', ';'},  {u'Э', '\''}, {u'Я', 'Z'},
    {u'Ч', 'X'}, {u'С', 'C'}, {u'М', 'V'}, {u'И', 'B'}, {u'Т', 'N'},  {u'Ь', 'M'},  {u'Б', ','}, {u'Ю', '.'},
    {u'Ё', '`'},
};

}  // namespace

// For example, 'q' becomes 'Q', and 'й' (0x439) becomes 'Й' (0x419), which the table turns into
// 'Q'. Other keys come back unchanged.
int LayoutFreeKey(int key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  // Lower-case Cyrillic to upper case: а..я are 0x20 above А..Я, ё is 0x50 above Ё.
  if (key >= 0x430 && key <= 0x44F) key -= 0x20;
  if (key == 0x451) key = 0x401;
  for (const auto& [russian, latin] : RussianKeys)
    if (key == russian) return latin;
  return key;
}

TKeyBindings::TKeyBindings(TKeyTable defaults, std::vector<int> fixed)
    : FDefaults(defaults), FFixed(std::move(fixed)), FKeys(defaults) {
  // The fixed keys and the defaults are folded too, so that comparing them with folded keys
  // matches.
  for (int& key : FFixed) key = LayoutFreeKey(key);
  for (int& key : FDefaults) key = LayoutFreeKey(key);
  FKeys = FDefaults;
}

std::optional<TAction> TKeyBindings::ActionOf(int key) const {
  // A key of 0 marks an unbound action in FKeys, so keys of 0 or below never name an action.
  if (key <= 0) return std::nullopt;
  key = LayoutFreeKey(key);
  for (const TAction action : AllActions)
    if (FKeys[ActionIndex(action)] == key) return action;
  return std::nullopt;
}

std::optional<TRefusalKind> TKeyBindings::Unusable(int key) const {
  if (key <= 0) return TRefusalKind::NoKey;
  if (std::find(FFixed.begin(), FFixed.end(), LayoutFreeKey(key)) != FFixed.end()) return TRefusalKind::Fixed;
  return std::nullopt;
}

std::optional<TRebindRefusal> TKeyBindings::Rebind(TAction action, int key) {
  if (const auto kind = Unusable(key)) return TRebindRefusal{*kind};
  key = LayoutFreeKey(key);
  // Rebinding an action to the key it already has is allowed and changes nothing.
  if (const auto holder = ActionOf(key); holder && *holder != action)
    return TRebindRefusal{TRefusalKind::Taken, *holder};
  FKeys[ActionIndex(action)] = key;
  return std::nullopt;
}

void TKeyBindings::Take(const std::vector<std::pair<TAction, int>>& pairs) {
  TKeyTable chosen{};  // 0: no pair named the action
  for (const auto& [action, rawKey] : pairs) {
    // The first usable pair for each action wins. A key that an earlier pair already chose is
    // skipped, so no two actions share a key.
    if (Unusable(rawKey) || chosen[ActionIndex(action)] != 0) continue;
    const int key = LayoutFreeKey(rawKey);
    if (std::find(chosen.begin(), chosen.end(), key) != chosen.end()) continue;
    chosen[ActionIndex(action)] = key;
  }
  for (const TAction action : AllActions) {
    const int index = ActionIndex(action);
    if (chosen[index] != 0) {
      FKeys[index] = chosen[index];
      continue;
    }
    // An unnamed action whose default key was given to another action is left at 0 (unbound). For
    // example, with defaults fire=F and jump=J, the single pair jump=F leaves fire unbound.
    const bool givenAway = std::find(chosen.begin(), chosen.end(), FDefaults[index]) != chosen.end();
    FKeys[index] = givenAway ? 0 : FDefaults[index];
  }
}
