// Text bound for a terminal keeps what prints and loses every control.
#include "platform/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Cp1251.h"

namespace {

using namespace std::string_literals;

TEST(TerminalText, ReplacesControlsAndKeepsTheRest) {
  const struct {
    std::string In;
    std::string Out;
  } cases[] = {
      {"default.map", "default.map"},
      {"карта №1.map", "карта №1.map"},                 // Cyrillic and U+2116 pass
      {"a\r\nBotDorvex: forged", "a??BotDorvex: forged"},  // no line of its own
      {"\x1b[2J\x1b]0;title\x07", "?[2J?]0;title?"},
      {"tab\there", "tab?here"},
      {"nul\0inside"s, "nul?inside"},
      {"del\x7f", "del?"},
      {"csi\xc2\x9b" "31m", "csi?31m"},                   // C1 CSI, two bytes, one '?'
      {"\xc2\x80\xc2\x9f", "??"},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},                   // U+00A0 is printable
      {"cut\xc2", "cut\xc2"},                             // a truncated pair stays as it came
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.In), c.Out) << c.In;
}

// What the bots print: a server's code page 1251 text, converted, then cleaned.
// No byte of the page may leave a control behind.
TEST(TerminalText, NoCodePageByteLeavesAControl) {
  for (int b = 0; b < 256; ++b) {
    const std::string shown = TerminalText(Cp1251ToUtf8(std::string(1, static_cast<char>(b))));
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto c = static_cast<unsigned char>(shown[i]);
      EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << b;
      EXPECT_FALSE(c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(shown[i + 1]) <= 0x9F)
          << "byte " << b;
    }
  }
}

}  // namespace
