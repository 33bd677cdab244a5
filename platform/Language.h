#pragma once
// Which language the programs speak: Russian, as their texts are written, or
// English. Chosen by --lang, else by the system's locale.
#include <optional>
#include <string>
#include <vector>

class TCommandLine;

enum class TLanguage { Russian, English };

// "ru" or "en": the --lang value and the translation file's suffix.
const char* LanguageCode(TLanguage language);

// The language --lang names ("ru", "en"); none for anything else.
std::optional<TLanguage> LanguageNamed(const std::string& code);

// The language for a locale's name as QLocale gives it ("ru_RU", "en_GB",
// "C"): Russian for Russian, English for every other.
TLanguage LanguageForLocale(const std::string& localeName);

// The language `args` (without the program's name) ask for with --lang, when
// they name a known one; read before the command line is parsed, so that
// its own texts come in that language. A bad value is left for the parse to
// refuse.
std::optional<TLanguage> LanguageAsked(const std::vector<std::string>& args);

// What a program speaks: the language asked for, else the locale's.
TLanguage ChosenLanguage(const std::vector<std::string>& args, const std::string& localeName);

// --lang en|ru in `line`, written to `language`, which must outlive it.
void AddLanguageOption(TCommandLine& line, std::optional<TLanguage>* language);
