/*
 * Checks the CP1251 converters both ways. They are compared with glibc iconv byte by byte and over
 * the whole BMP, and checked for round trips and the one undefined byte. Further checks cover
 * fixed texts, NUL bytes, malformed UTF-8, view bounds and output length. Iconv and Utf8Of build
 * the expected values independently of the code under test.
 */
#include "platform/Cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace {

// glibc's own conversion of one string, or nothing when it rejects the input.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open signals failure with (iconv_t)-1, and then nothing can be compared.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // The input is copied because iconv advances a non-const char pointer through it.
  std::string src = in;
  char out[32];
  char* inPtr = src.data();
  std::size_t inLeft = src.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // A failed call or input left unconsumed, such as an incomplete sequence, counts as a rejection.
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  return std::string(out, outPtr);
}

// Plain UTF-8 encoding with no checks: 0x7FF gives 0xDF 0xBF. Surrogates would be encoded too, so
// callers skip them.
std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

} // namespace

TEST(Cp1251, EveryByteButTheHoleSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    // 0x98 is the byte with no character; its own test below covers it.
    if (b == 0x98) continue;
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(Byte(b))), Byte(b)) << "byte " << b;
    all += Byte(b);
  }
  // The same bytes in one string, so a slip between neighbours shows too.
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, DecodingAgreesWithIconv) {
  int compared = 0;
  // At least 255 of the 256 bytes must be compared, which leaves room for one byte iconv rejects.
  for (int b = 0; b < 256; ++b) {
    const auto expected = Iconv("UTF-8", "CP1251", Byte(b));
    if (!expected) continue;
    EXPECT_EQ(Cp1251ToUtf8(Byte(b)), *expected) << "byte " << b;
    ++compared;
  }
  // Guards against iconv silently refusing everything.
  EXPECT_GE(compared, 255);
}

TEST(Cp1251, EncodingAgreesWithIconvOverTheBmp) {
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    // Surrogate code points have no valid UTF-8 form, so they are skipped.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(cp);
    // Where iconv rejects the character, the converter must give a single '?'.
    const std::string expected = Iconv("CP1251", "UTF-8", utf8).value_or("?");
    ASSERT_EQ(Utf8ToCp1251(utf8), expected) << "U+" << std::hex << static_cast<uint32_t>(cp);
  }
}

TEST(Cp1251, TheHoleDecodesToReplacementAndDoesNotComeBack) {
  // The hole decodes to U+FFFD, and that encodes to '?', which is why the round trip skips 0x98.
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToCp1251("\xEF\xBF\xBD"), "?");
}

TEST(Cp1251, RussianScreenTexts) {
  struct TCase {
    const char* Utf8;
    const char* Cp1251;
  };
  const TCase cases[] = {
    {"Информация: в игре 3 человек",
     "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF: \xE2 \xE8\xE3\xF0\xE5 3 \xF7\xE5\xEB\xEE\xE2\xE5\xEA"},
    {"Сервер перегружен", "\xD1\xE5\xF0\xE2\xE5\xF0 \xEF\xE5\xF0\xE5\xE3\xF0\xF3\xE6\xE5\xED"},
    {"Ёж ёлка №1", "\xA8\xE6 \xB8\xEB\xEA\xE0 \xB9" "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.Utf8), c.Cp1251) << c.Utf8;
    EXPECT_EQ(Cp1251ToUtf8(c.Cp1251), c.Utf8) << c.Utf8;
  }
}

TEST(Cp1251, EmbeddedNulIsKeptBothWays) {
  const std::string text("a\0b", 3);
  EXPECT_EQ(Cp1251ToUtf8(text), text);
  EXPECT_EQ(Utf8ToCp1251(text), text);
}

TEST(Cp1251, BadUtf8BecomesOneQuestionMarkPerSequence) {
  struct TCase {
    const char* Name;
    std::string In;
    std::string Out;
  };
  // Each bad sequence costs one '?'. A byte that can neither start nor continue a sequence is a
  // sequence of its own, so the five-byte lead gives five. A truncated sequence ends before the
  // next lead byte, which is then read fresh.
  const TCase cases[] = {
    {"stray continuation", "a\x80z", "a?z"},
    {"two stray continuations", "\x80\xBF", "??"},
    {"overlong two-byte", "\xC0\xAF", "?"},
    {"overlong two-byte max", "\xC1\xBF", "?"},
    {"overlong three-byte", "\xE0\x80\xAF", "?"},
    {"overlong four-byte", "\xF0\x80\x80\xAF", "?"},
    {"high surrogate", "\xED\xA0\x80", "?"},
    {"low surrogate", "\xED\xBF\xBF", "?"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "?"},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", "?????"},
    {"impossible bytes", "\xFE\xFF", "??"},
    {"truncated at end", "ok\xD0", "ok?"},
    {"truncated three-byte at end", "\xE2\x82", "?"},
    {"truncated four-byte at end", "\xF0\x9F\x98", "?"},
    {"truncated before ASCII", "\xD0" "A", "?A"},
    {"truncated before a valid letter", "\xD0\xD0\x98", "?\xC8"},
    {"truncated three-byte before a valid letter", "\xE2\x82\xD0\x98", "?\xC8"},
    {"valid but not in the page", "\xE6\x97\xA5", "?"},
    {"valid four-byte not in the page", "\xF0\x9F\x98\x80", "?"},
    {"last code point", "\xF4\x8F\xBF\xBF", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1251(c.In), c.Out) << c.Name;
}

TEST(Cp1251, StopsAtTheEndOfTheViewEvenWhenTheBufferGoesOn) {
  // The bytes after the view would complete the sequence; reading them is a bug.
  const std::string euro = "\xE2\x82\xAC";
  ASSERT_EQ(Utf8ToCp1251(euro), "\x88");
  // Two bytes of the view are an incomplete sequence, so the result is '?' even though the third
  // byte follows in memory.
  EXPECT_EQ(Utf8ToCp1251(std::string_view(euro).substr(0, 2)), "?");
  EXPECT_EQ(Utf8ToCp1251(std::string_view(euro).substr(0, 1)), "?");
  EXPECT_EQ(Cp1251ToUtf8(std::string_view("\xC0\xC1").substr(0, 1)), "\xD0\x90");
}

TEST(Cp1251, NoOutputLongerThanInputForAnyTwoOrThreeBytes) {
  // Every character costs at least one input byte, bad or good.
  std::string s(3, '\0');
  // Every lead byte from 0x80 is paired with every second byte as a two-byte view, then with each
  // continuation byte as a third. That is about two million calls, so ASSERT stops at the first
  // overlong output.
  for (int a = 0x80; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      s[0] = static_cast<char>(a);
      s[1] = static_cast<char>(b);
      ASSERT_LE(Utf8ToCp1251(std::string_view(s).substr(0, 2)).size(), 2u);
      for (int c = 0x80; c < 0xC0; ++c) {
        s[2] = static_cast<char>(c);
        ASSERT_LE(Utf8ToCp1251(s).size(), 3u);
      }
    }
}
