#include "client/match/ChatInput.h"

#include <cstddef>
#include <cstdint>

#include "protocol/MatchLimits.h"
#include "protocol/MatchText.h"

namespace {

bool IsContinuation(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

// The byte length of the code point whose lead byte this is; only used on
// text Utf8Chars has passed.
std::size_t LengthOf(char lead) {
  const auto b = static_cast<uint8_t>(lead);
  return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

}  // namespace

TChatStep TChatInput::Key(TChatKey key, std::string_view text) {
  if (!FOpen) {
    if (key != TChatKey::OpenAll && key != TChatKey::OpenTeam) return {};
    FOpen = true;
    FTo = key == TChatKey::OpenTeam ? TChatTo::Team : TChatTo::All;
    FText.clear();
    return TChatStep{true, true, std::nullopt};
  }
  TChatStep step{true, false, std::nullopt};
  switch (key) {
    case TChatKey::Enter:
      if (!ChatRefusal(FText)) step.Send = TSayLine{FTo, FText};
      Close();
      break;
    case TChatKey::Escape: Close(); break;
    case TChatKey::Backspace: Backspace(); break;
    default: Type(text); break;
  }
  return step;
}

void TChatInput::Type(std::string_view text) {
  // Malformed bytes would be refused by the line anyway; none are typed.
  if (!Utf8Chars(text)) return;
  std::size_t chars = *Utf8Chars(FText);
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view one = text.substr(at, LengthOf(text[at]));
    at += one.size();
    // A space alone is refused as "spaces only", but belongs in a message.
    if (one != " " && ChatRefusal(one)) continue;
    if (chars + 1 > ChatMaxChars || FText.size() + one.size() > ChatMaxBytes) return;
    FText.append(one);
    ++chars;
  }
}

void TChatInput::Backspace() {
  while (!FText.empty() && IsContinuation(FText.back())) FText.pop_back();
  if (!FText.empty()) FText.pop_back();
}

void TChatInput::Close() {
  FOpen = false;
  FText.clear();
}
