/*
 * Holds one program-wide catalogue in a function-local static, and Translate falls back to the
 * text as written when none is set or it returns empty.
 */
#include "platform/Catalogue.h"

namespace {

TCatalogue& Current() {
  static TCatalogue catalogue;
  return catalogue;
}

}  // namespace

void SetCatalogue(TCatalogue catalogue) { Current() = std::move(catalogue); }

std::string Translate(const char* context, const char* text) {
  if (!Current()) return text;
  std::string shown = Current()(context, text);
  return shown.empty() ? std::string(text) : shown;
}

std::string Filled(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only one digit follows %, so "%10" becomes args[0] then "0"; inserted arguments are not
    // scanned again.
    const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t index = placeholder ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
    if (placeholder && index < args.size()) {
      out += args[index];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
