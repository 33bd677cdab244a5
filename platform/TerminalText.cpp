#include "platform/TerminalText.h"

std::string TerminalText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out += '?';
      continue;
    }
    // A C1 control is 0xC2 then 0x80..0x9F; some terminals act on it as on
    // ESC followed by a letter.
    if (byte == 0xC2 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        out += '?';
        ++i;
        continue;
      }
    }
    out += utf8[i];
  }
  return out;
}
