#pragma once
// The match channel's text rules: names, chat and map names, all UTF-8.
// Every check gives none for a text that may be used, and otherwise a short
// reason a person can read (English, static text).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number of characters (code points) of strict UTF-8, or none for bytes
// that are not: stray or missing continuation bytes, overlong forms,
// surrogates, anything past U+10FFFF.
std::optional<std::size_t> Utf8Chars(std::string_view text);

// A name: 1..NameMaxChars characters, none of them a control, invisible or
// private-use character or a space other than U+0020; no space at either end
// and no two in a row.
std::optional<std::string_view> NameRefusal(std::string_view name);
// Chat, and the reasons on close and denied lines: 1..ChatMaxChars
// characters and at most ChatMaxBytes bytes, no control, line-breaking or
// direction-changing character, not only spaces.
std::optional<std::string_view> ChatRefusal(std::string_view text);
// A map's bare file name: 1..MapNameMaxChars characters, no control
// character, no "/", "\" or ":", not starting with ".".
std::optional<std::string_view> MapNameRefusal(std::string_view name);

// What a player without a name shows as: "Player 3".
std::string DefaultName(int slot);
// Whether two names count as one for uniqueness: equal once ASCII, Latin-1
// and Cyrillic letters are taken in one case.
bool SameName(std::string_view a, std::string_view b);
// `wanted` (a valid name) as the player on `ownSlot` may have it: itself when
// no name in `taken` (the other players' names) is the same, else with the
// first free " (2)", " (3)" ... suffix, the name cut to keep within
// NameMaxChars. "Player N" counts as taken for every slot N other than
// ownSlot, so a player without a channel never shares a name.
std::string UniqueName(std::string_view wanted, const std::vector<std::string>& taken, int ownSlot);
