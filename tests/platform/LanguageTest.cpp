// Choosing the programs' language, and the plain catalogue their texts pass through.
#include <gtest/gtest.h>

#include <map>

#include "platform/Catalogue.h"
#include "platform/CommandLine.h"
#include "platform/Language.h"

// A --lang naming exactly en or ru wins, and the last one given counts. Otherwise the locale
// decides, and only a language part of exactly "ru" picks Russian, whatever territory or encoding
// follows. A bare --lang, an unknown value or a wrongly cased one leaves the choice to the locale.
TEST(Language, TheLocaleAndLangChooseItRussianOnlyForRussian) {
  const struct {
    std::vector<std::string> Args;
    std::string Locale;
    TLanguage Chosen;
  } cases[] = {
      {{}, "ru_RU", TLanguage::Russian},
      {{}, "ru", TLanguage::Russian},
      {{}, "ru_UA.UTF-8", TLanguage::Russian},
      {{}, "en_US", TLanguage::English},
      {{}, "uk_UA", TLanguage::English},
      {{}, "C", TLanguage::English},
      {{}, "", TLanguage::English},
      {{}, "rue_SK", TLanguage::English},  // Rusyn is not Russian
      {{"--lang", "en"}, "ru_RU", TLanguage::English},
      {{"--lang", "ru"}, "C", TLanguage::Russian},
      {{"--windowed", "--lang", "ru", "--mute"}, "en_GB", TLanguage::Russian},
      {{"--lang", "en", "--lang", "ru"}, "C", TLanguage::Russian},  // the last one, as the parse takes it
      {{"--lang", "de"}, "ru_RU", TLanguage::Russian},  // refused later; meanwhile the locale's
      {{"--lang", "RU"}, "C", TLanguage::English},
      {{"--lang"}, "ru_RU", TLanguage::Russian},
  };
  for (const auto& c : cases) {
    std::string args;
    // The joined arguments serve only to label a failing case.
    for (const std::string& a : c.Args) args += a + " ";
    EXPECT_EQ(ChosenLanguage(c.Args, c.Locale), c.Chosen) << args << "LANG=" << c.Locale;
  }
  // LanguageCode and LanguageNamed must round-trip for both languages.
  for (TLanguage language : {TLanguage::Russian, TLanguage::English})
    EXPECT_EQ(LanguageNamed(LanguageCode(language)), language);
}

// The option writes the parsed language into the optional. Parse fails on anything but exactly
// "en" or "ru", the empty string included, and quotes the refused value in its error.
TEST(Language, TheLangOptionTakesEnOrRuOnly) {
  std::optional<TLanguage> language;
  TCommandLine line("Prog");
  AddLanguageOption(line, &language);
  std::string error;
  EXPECT_TRUE(line.Parse({"--lang", "ru"}, &error));
  EXPECT_EQ(language, TLanguage::Russian);
  for (const std::string bad : {"de", "Ru", "ru_RU", ""}) {
    TCommandLine again("Prog");
    AddLanguageOption(again, &language);
    EXPECT_FALSE(again.Parse({"--lang", bad}, &error)) << bad;
    EXPECT_EQ(error, "--lang takes en or ru, not \"" + bad + "\"");
  }
}

// Each %N takes the N-th argument, counting from 1, in a single pass, so an argument's own "%1" is
// not expanded again. Arguments may appear out of order or twice. A % with no matching argument,
// such as %3 with one argument or a trailing %, stays as written, and Cyrillic text passes
// through.
TEST(Catalogue, FilledPutsEachArgumentInItsPlaceOnce) {
  const struct {
    std::string Text;
    std::vector<std::string> Args;
    std::string Out;
  } cases[] = {
      {"%1 takes %2, not \"%3\"", {"--port", "a number", "%1"}, "--port takes a number, not \"%1\""},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1%1", {"x"}, "xx"},
      {"100% sure, %3 missing", {"a"}, "100% sure, %3 missing"},
      {"ends with %", {}, "ends with %"},
      {"Всего игроков: %1", {"10"}, "Всего игроков: 10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Filled(c.Text, c.Args), c.Out) << c.Text;
}

// A program's catalogue reaches the command line's own texts; an empty
// answer and an emptied catalogue leave the texts as written.
TEST(Catalogue, TheShellsCatalogueTranslatesThePlainTexts) {
  const std::map<std::string, std::string> russian = {{"usage:", "Использование:"}, {"this text", "этот текст"}};
  // The catalogue callback gets a context and a text; an empty answer means no translation, so the
  // text stays as written.
  SetCatalogue([&russian](const char* context, const char* text) {
    const auto it = russian.find(text);
    // Only the "CommandLine" context is answered, which is why Translate("Other", ...) comes back
    // unchanged.
    return std::string(context) == "CommandLine" && it != russian.end() ? it->second : std::string();
  });
  TCommandLine line("Prog");
  const std::string usage = line.Usage();
  // Usage is built from separately translated pieces: "usage:" and the --help text change, while
  // "the version" has no entry and stays English.
  EXPECT_EQ(usage, "Использование: Prog [--help] [--version]\n  --help     этот текст\n  --version  the version\n");
  EXPECT_EQ(Translate("Other", "usage:"), "usage:");
  // An empty catalogue drops all translation.
  SetCatalogue({});
  EXPECT_EQ(Translate("CommandLine", "usage:"), "usage:");
}
