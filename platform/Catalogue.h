#pragma once
// Texts a person reads, from plain code. The program's Qt shell fills the
// catalogue from the chosen language's translations; without one (the plain
// tests, a missing file) every text is shown as written. lupdate finds the
// texts through `-tr-function-alias translate+=Translate`.
#include <functional>
#include <string>
#include <vector>

// context: the group the text belongs to (a class or file name); text: the
// text as written, UTF-8. Returns the shown text, UTF-8, never empty for a
// text that is not.
using TCatalogue = std::function<std::string(const char* context, const char* text)>;

// Replaces the catalogue for the whole program; an empty one shows texts as written.
void SetCatalogue(TCatalogue catalogue);

// The text in the program's language.
std::string Translate(const char* context, const char* text);

// `text` with %1, %2 … replaced by args[0], args[1] … (at most 9); a
// placeholder without its argument stays as it is.
std::string Filled(const std::string& text, const std::vector<std::string>& args);
