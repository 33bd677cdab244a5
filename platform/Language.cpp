/*
 * Picks the language the programs speak. An explicit --lang value is read from the raw arguments
 * by LanguageAsked; otherwise the locale name decides through LanguageForLocale. AddLanguageOption
 * registers the same option with the parser, writing into a caller-owned optional.
 */
#include "platform/Language.h"

#include "platform/Catalogue.h"
#include "platform/CommandLine.h"

// Anything other than Russian maps to "en".
const char* LanguageCode(TLanguage language) { return language == TLanguage::Russian ? "ru" : "en"; }

std::optional<TLanguage> LanguageNamed(const std::string& code) {
  if (code == "ru") return TLanguage::Russian;
  if (code == "en") return TLanguage::English;
  return std::nullopt;
}

TLanguage LanguageForLocale(const std::string& localeName) {
  // "ru", "ru_RU", "ru_UA.UTF-8", but not "rue" or "run".
  const bool russian = localeName.rfind("ru", 0) == 0 &&
                       (localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '-' ||
                        localeName[2] == '.' || localeName[2] == '@');
  return russian ? TLanguage::Russian : TLanguage::English;
}

std::optional<TLanguage> LanguageAsked(const std::vector<std::string>& args) {
  std::optional<TLanguage> asked;
  // Stopping at size-1 ignores a trailing --lang with no value. The last valid value wins, and an
  // unknown value leaves the earlier choice in place.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--lang")
      if (const auto named = LanguageNamed(args[i + 1])) asked = named;
  return asked;
}

TLanguage ChosenLanguage(const std::vector<std::string>& args, const std::string& localeName) {
  return LanguageAsked(args).value_or(LanguageForLocale(localeName));
}

void AddLanguageOption(TCommandLine& line, std::optional<TLanguage>* language) {
  line.Valued("--lang", "en|ru", Translate("Language", "the language of the texts (default: the system's)"),
              [language](const std::string& code) -> std::optional<std::string> {
                *language = LanguageNamed(code);
                if (!*language) return Translate("Language", "en or ru");
                return std::nullopt;
              });
}
