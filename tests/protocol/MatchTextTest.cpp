/*
 * Checks the text rules. Utf8Chars counts the code points of strict UTF-8. NameRefusal,
 * ChatRefusal and MapNameRefusal return nothing for acceptable text, or the reason they refuse it.
 * SameName compares names with Latin and Cyrillic case folded, and UniqueName picks a valid name
 * that nobody else holds. Each rule is driven by a table of texts and expected results, built from
 * named multi-byte characters so byte and character limits can be hit separately. The UniqueName
 * tests recheck every result with NameRefusal, Utf8Chars and SameName, so those functions must
 * agree.
 */
#include "protocol/MatchText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/MatchLimits.h"

namespace {

// Repeats s n times, so a character's byte size scales the byte count while the character count
// stays n.
std::string Times(std::size_t n, std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out.append(s);
  return out;
}

// The characters below fall in classes the rules treat differently: space-like, invisible,
// line-breaking, bidirectional, private use and non-characters.
const std::string Ya = "\xD1\x8F";                // я, two bytes
const std::string Kanji = "\xE5\xAD\x97";         // 字, three bytes
const std::string Emoji = "\xF0\x9F\x98\x80";     // U+1F600, four bytes
const std::string Nbsp = "\xC2\xA0";              // U+00A0
const std::string NextLine = "\xC2\x85";          // U+0085, C1
const std::string SoftHyphen = "\xC2\xAD";        // U+00AD
const std::string ZeroWidthSpace = "\xE2\x80\x8B";
const std::string ZeroWidthJoiner = "\xE2\x80\x8D";
const std::string LineSeparator = "\xE2\x80\xA8";
const std::string RightToLeftOverride = "\xE2\x80\xAE";
const std::string RightToLeftIsolate = "\xE2\x81\xA7";  // U+2067
const std::string WordJoiner = "\xE2\x81\xA0";
const std::string ByteOrderMark = "\xEF\xBB\xBF";
const std::string VariationSelector16 = "\xEF\xB8\x8F";
const std::string TagLatinA = "\xF3\xA0\x81\x81";       // U+E0041
const std::string IdeographicSpace = "\xE3\x80\x80";
const std::string PrivateUse = "\xEE\x80\x80";          // U+E000
const std::string NonCharacter = "\xEF\xBF\xBF";        // U+FFFF

// Chars is the expected count of code points, or nullopt where the text is not strict UTF-8.
struct TUtf8Case {
  const char* What;
  std::string Text;
  std::optional<std::size_t> Chars;
};

TEST(Utf8Chars, CountsStrictUtf8AndRefusesEveryIllFormedSequence) {
  // A count is all or nothing: one bad sequence anywhere, even after valid text as in "byte FF",
  // voids the whole result.
  const TUtf8Case cases[] = {
      {"empty", "", 0},
      {"ascii", "Anna", 4},
      {"edges of each length", std::string("\x7F") + "\xC2\x80" + "\xDF\xBF" + "\xE0\xA0\x80" + "\xEF\xBF\xBF" +
                                   "\xF0\x90\x80\x80" + "\xF4\x8F\xBF\xBF",
       7},
      {"around the surrogates", "\xED\x9F\xBF" "\xEE\x80\x80", 2},
      {"overlong NUL", "\xC0\x80", std::nullopt},
      {"overlong two-byte lead C1", "\xC1\xBF", std::nullopt},
      {"overlong three bytes", "\xE0\x9F\xBF", std::nullopt},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", std::nullopt},
      {"first surrogate", "\xED\xA0\x80", std::nullopt},
      {"last surrogate", "\xED\xBF\xBF", std::nullopt},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"lead F5", "\xF5\x80\x80\x80", std::nullopt},
      {"byte FF", "a\xFF", std::nullopt},
      {"stray continuation", "a\x80" "b", std::nullopt},
      {"truncated at the end", "ab\xE2\x82", std::nullopt},
      {"truncated before ASCII", "\xE2\x82" "a", std::nullopt},
      {"four-byte truncated", "\xF0\x9F\x98", std::nullopt},
  };
  for (const TUtf8Case& c : cases) EXPECT_EQ(Utf8Chars(c.Text), c.Chars) << c.What;
}

struct TRuleCase {
  const char* What;
  std::string Text;
  // Refusal is the exact reason expected. Comparing the exact reason also pins which rule reports
  // first when a text breaks several.
  std::optional<std::string_view> Refusal;
};

// An empty optional means the rule accepts the text.
const std::optional<std::string_view> Fine;

TEST(NameRefusal, TakesPrintableNamesAndSaysWhyItRefusesTheRest) {
  const std::string tooLong = "a name has at most 16 characters";
  const std::string control = "control characters are not allowed";
  const std::string invisible = "invisible characters are not allowed";
  const std::string notUtf8 = "not valid UTF-8";
  // Limits count characters, not bytes: 16 four-byte characters take 64 bytes and pass, while 17
  // two-byte letters take only 34 and fail. A lone space is not empty, so it is refused for the
  // space at its edge.
  const TRuleCase cases[] = {
      {"plain", "Anna", Fine},
      {"one character", "A", Fine},
      {"inner spaces", "Anna Maria B", Fine},
      {"16 ASCII", std::string(16, 'a'), Fine},
      {"16 two-byte", Times(16, Ya), Fine},
      {"16 four-byte, 64 bytes", Times(16, Emoji), Fine},
      {"punctuation", "[TR] x_x (2)", Fine},
      {"empty", "", "a name needs at least one character"},
      {"17 ASCII", std::string(17, 'a'), tooLong},
      {"17 two-byte: few bytes, too many characters", Times(17, Ya), tooLong},
      {"17 four-byte", Times(17, Emoji), tooLong},
      {"NUL", std::string("An\0na", 5), control},
      {"tab", "An\tna", control},
      {"DEL", "An\x7Fna", control},
      {"C1 next line", "An" + NextLine + "na", control},
      {"soft hyphen", "An" + SoftHyphen + "na", invisible},
      {"zero-width space", "An" + ZeroWidthSpace + "na", invisible},
      {"zero-width joiner", "An" + ZeroWidthJoiner + "na", invisible},
      {"line separator", "An" + LineSeparator + "na", invisible},
      {"right-to-left override", RightToLeftOverride + "Anna", invisible},
      {"word joiner", "An" + WordJoiner + "na", invisible},
      {"byte order mark", ByteOrderMark + "Anna", invisible},
      {"variation selector", "A" + VariationSelector16, invisible},
      {"tag character", "Anna" + TagLatinA, invisible},
      {"no-break space", "An" + Nbsp + "na", "only the plain space is allowed"},
      {"ideographic space", "An" + IdeographicSpace + "na", "only the plain space is allowed"},
      {"private use", "An" + PrivateUse, "private and non-characters are not allowed"},
      {"non-character", "An" + NonCharacter, "private and non-characters are not allowed"},
      {"leading space", " Anna", "a name may not begin or end with a space"},
      {"trailing space", "Anna ", "a name may not begin or end with a space"},
      {"only a space", " ", "a name may not begin or end with a space"},
      {"two spaces", "An  na", "a name may not have two spaces in a row"},
      {"overlong form", "An\xC0\xAE", notUtf8},
      {"surrogate", "An\xED\xA0\x80", notUtf8},
      {"truncated", "Anna\xD1", notUtf8},
  };
  for (const TRuleCase& c : cases) EXPECT_EQ(NameRefusal(c.Text), c.Refusal) << c.What;
}

TEST(ChatRefusal, TakesOneLineOfTextWithinCharactersAndBytes) {
  const std::string control = "control characters are not allowed";
  // Chat has two limits, 128 characters and 384 bytes. 128 three-byte characters hit 384 exactly,
  // while 97 four-byte characters stay under 128 characters but take 388 bytes. When both limits
  // are exceeded, as by 100000 'a', the character limit is the reason given. Unlike names, chat
  // keeps outer and doubled spaces and the joiner, refuses text made only of spaces, and reports
  // bidirectional overrides and isolates as control characters.
  const TRuleCase cases[] = {
      {"plain", "gg, well played", Fine},
      {"inner and outer spaces", "  a  b ", Fine},
      {"128 ASCII", std::string(128, 'a'), Fine},
      {"128 two-byte", Times(128, Ya), Fine},
      {"128 three-byte, exactly 384 bytes", Times(128, Kanji), Fine},
      {"96 four-byte, 384 bytes", Times(96, Emoji), Fine},
      {"an emoji sequence with its joiner", Emoji + ZeroWidthJoiner + Emoji, Fine},
      {"empty", "", "a message needs at least one character"},
      {"129 ASCII", std::string(129, 'a'), "a message has at most 128 characters"},
      {"129 two-byte: 258 bytes, too many characters", Times(129, Ya), "a message has at most 128 characters"},
      {"97 four-byte: 97 characters, 388 bytes", Times(97, Emoji), "a message has at most 384 bytes"},
      {"a huge text", std::string(100000, 'a'), "a message has at most 128 characters"},
      {"only spaces", "   ", "a message needs more than spaces"},
      {"LF", "a\nb", control},
      {"CR", "a\rb", control},
      {"tab", "a\tb", control},
      {"escape", "\x1B[31mred", control},
      {"DEL", "a\x7F", control},
      {"C1", "a" + NextLine, control},
      {"line separator", "a" + LineSeparator + "b", control},
      {"right-to-left override", RightToLeftOverride + "ab", control},
      {"right-to-left isolate", RightToLeftIsolate + "ab", control},
      {"bad UTF-8", "a\xE2\x82", "not valid UTF-8"},
  };
  for (const TRuleCase& c : cases) EXPECT_EQ(ChatRefusal(c.Text), c.Refusal) << c.What;
}

TEST(MapNameRefusal, TakesBareFileNamesOnly) {
  const std::string noFolders = "a map name may not hold \"/\", \"\\\" or \":\"";
  const std::string noDot = "a map name may not begin with \".\"";
  // A map name must be a bare file name of 1 to 64 characters. Any slash, backslash or colon
  // refuses it, and so does a leading dot, which is why ".." fails on the dot rather than as a
  // folder.
  const TRuleCase cases[] = {
      {"shipped", "default.map", Fine},
      {"Cyrillic and a space", "\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0 2.map", Fine},
      {"64 characters", std::string(64, 'm'), Fine},
      {"empty", "", "a map name needs at least one character"},
      {"65 characters", std::string(65, 'm'), "a map name has at most 64 characters"},
      {"parent folder", "../secret", noFolders},
      {"absolute", "/etc/passwd", noFolders},
      {"backslash", "..\\x.map", noFolders},
      {"drive", "C:x.map", noFolders},
      {"dot dot", "..", noDot},
      {"hidden", ".map", noDot},
      {"control", "a\nb.map", "control characters are not allowed"},
      {"bad UTF-8", "\xC0\xAE\xC0\xAE", "not valid UTF-8"},
  };
  for (const TRuleCase& c : cases) EXPECT_EQ(MapNameRefusal(c.Text), c.Refusal) << c.What;
}

TEST(SameName, FoldsTheCaseOfLatinAndCyrillicLettersOnly) {
  struct TCase {
    std::string A, B;
    bool Same;
  };
  // Names of different lengths never match, and only real letter pairs fold.
  const TCase cases[] = {
      {"Anna", "anna", true},
      {"ANNA", "aNnA", true},
      {"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", "\xD0\xB0\xD0\x9D\xD0\x9D\xD0\x90", true},  // Анна, аННА
      {"\xD0\x81", "\xD1\x91", true},                                                  // Ё, ё
      {"\xC3\x89lan", "\xC3\xA9lan", true},                                            // Élan, élan
      {"Anna", "Anna B", false},
      {"Anna", "Ann", false},
      {"\xC3\x97", "\xC3\xB7", false},  // × and ÷ are no pair of letters
  };
  for (const TCase& c : cases) {
    // Each pair is compared both ways, so SameName must be symmetric.
    EXPECT_EQ(SameName(c.A, c.B), c.Same) << c.A << " / " << c.B;
    EXPECT_EQ(SameName(c.B, c.A), c.Same) << c.B << " / " << c.A;
  }
}

// Wanted is the name asked for and Taken the names others hold. OwnSlot is the asker's slot, whose
// default name the asker may keep.
struct TUniqueCase {
  const char* What;
  std::string Wanted;
  std::vector<std::string> Taken;
  int OwnSlot;
  std::string Expected;
};

TEST(UniqueName, AddsTheFirstFreeSuffixWithinSixteenCharacters) {
  const std::string sixteen = "ABCDEFGHIJKLMNOP";
  std::vector<std::string> upToNine = {sixteen};
  // The 16-letter name plus its cut forms with suffixes (2) to (9), so (10) is the first suffix
  // left free.
  for (int n = 2; n <= 9; ++n) upToNine.push_back(sixteen.substr(0, 12) + " (" + std::to_string(n) + ")");
  // Suffixes count from (2), and the base is cut so the whole stays at 16 characters: 12
  // characters plus " (2)", or 11 plus " (10)". Taking "Abcdefghijk Xyz" and cutting it to 12
  // leaves a trailing space, which is dropped to give the 15-character "Abcdefghijk (2)". Default
  // names of other slots count as taken, but "Player 11" is not one.
  const TUniqueCase cases[] = {
      {"free", "Anna", {"Boris"}, 1, "Anna"},
      {"taken", "Anna", {"Boris", "Anna"}, 1, "Anna (2)"},
      {"taken in another case", "Anna", {"aNNA"}, 1, "Anna (2)"},
      {"suffix taken too", "Anna", {"Anna", "anna (2)"}, 1, "Anna (3)"},
      {"cut to make room", sixteen, {sixteen}, 1, "ABCDEFGHIJKL (2)"},
      {"cut further for two digits", sixteen, upToNine, 1, "ABCDEFGHIJK (10)"},
      {"a cut ending on a space loses it", "Abcdefghijk Xyz", {"Abcdefghijk Xyz"}, 1, "Abcdefghijk (2)"},
      {"cut between whole characters", Times(16, Ya), {Times(16, Ya)}, 1, Times(12, Ya) + " (2)"},
      {"another slot's default", "Player 3", {}, 5, "Player 3 (2)"},
      {"another slot's default in another case", "PLAYER 10", {}, 5, "PLAYER 10 (2)"},
      {"the own default", "Player 3", {}, 3, "Player 3"},
      {"not a default", "Player 11", {}, 3, "Player 11"},
      {"an invalid wish falls back to the default", "Anna\n", {}, 4, "Player 4"},
  };
  for (const TUniqueCase& c : cases) {
    const std::string got = UniqueName(c.Wanted, c.Taken, c.OwnSlot);
    EXPECT_EQ(got, c.Expected) << c.What;
    // Every result must itself pass the name rules.
    EXPECT_EQ(NameRefusal(got), Fine) << c.What;
  }
}

TEST(UniqueName, AlwaysGivesAValidNameNobodyElseHas) {
  // Everything a crowded server could hold: the wish, every suffix a few
  // steps ahead, and the defaults.
  for (const std::string& wanted : {std::string("A"), std::string("Player 2"), std::string(16, 'x'),
                                   Times(15, Emoji) + "!", std::string("Abcdefghijk Xyz")}) {
    std::vector<std::string> taken;
    // Each round's result joins taken, so 14 rounds run the suffixes past (9) into two digits.
    for (int crowd = 0; crowd < 14; ++crowd) {
      const std::string got = UniqueName(wanted, taken, 1);
      EXPECT_EQ(NameRefusal(got), Fine) << wanted << " after " << crowd;
      // NameRefusal has just passed the name, so it is valid UTF-8 and the count can be
      // dereferenced.
      EXPECT_LE(*Utf8Chars(got), NameMaxChars);
      for (const std::string& t : taken) EXPECT_FALSE(SameName(got, t)) << got << " is " << t;
      // The own slot is 1, so the defaults of slots 2 to 10 must never be handed out.
      for (int slot = 2; slot <= 10; ++slot) EXPECT_FALSE(SameName(got, DefaultName(slot))) << got;
      taken.push_back(got);
    }
  }
}

}  // namespace
