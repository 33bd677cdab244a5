#include "protocol/MatchText.h"

#include <algorithm>
#include <cstdint>

#include "protocol/Limits.h"
#include "protocol/MatchLimits.h"

namespace {

struct TRange {
  char32_t First;
  char32_t Last;
};

// Draw nothing, or nothing of their own, so two names that look alike could
// differ by them: soft hyphen, joiners and marks, fillers, variation
// selectors, line and direction controls, the byte order mark, tags.
constexpr TRange Invisible[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},   {0x17B4, 0x17B5},
    {0x180B, 0x180F}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},
    {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB},   {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};
// Spaces that look like U+0020 but are not it.
constexpr TRange OtherSpaces[] = {
    {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};
// No font of ours (or anyone's) draws these.
constexpr TRange PrivateUse[] = {{0xE000, 0xF8FF}, {0xF0000, 0x10FFFF}, {0xFDD0, 0xFDEF}};
// In a chat line they would break it or turn the sender's name around.
constexpr TRange ChatLayout[] = {{0x2028, 0x202E}, {0x2066, 0x2069}};

template <std::size_t N>
bool In(const TRange (&ranges)[N], char32_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges), [c](const TRange& r) { return c >= r.First && c <= r.Last; });
}

// C0, DEL and C1.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool IsNonCharacter(char32_t c) { return (c & 0xFFFE) == 0xFFFE; }

struct TCodePoint {
  char32_t Value;
  std::size_t Length;  // bytes
};

// The code point starting at `at`, by the table of well-formed sequences:
// the lead byte fixes the length and narrows the second byte's range.
std::optional<TCodePoint> DecodeAt(std::string_view s, std::size_t at) {
  const auto lead = static_cast<uint8_t>(s[at]);
  if (lead < 0x80) return TCodePoint{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return std::nullopt;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
  }
  if (s.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(s[at + i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return std::nullopt;
    value = (value << 6) | (b & 0x3F);
  }
  return TCodePoint{value, length};
}

std::optional<std::u32string> Decode(std::string_view s) {
  std::u32string out;
  for (std::size_t at = 0; at < s.size();) {
    const auto c = DecodeAt(s, at);
    if (!c) return std::nullopt;
    out += c->Value;
    at += c->Length;
  }
  return out;
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr std::string_view NotUtf8 = "not valid UTF-8";
constexpr std::string_view NoControls = "control characters are not allowed";

// One case for the letters most names on a LAN here are written in.
char32_t Folded(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;             // А..Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;             // Ѐ..Џ
  return c;
}

}  // namespace

std::optional<std::size_t> Utf8Chars(std::string_view text) {
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size(); ++chars) {
    const auto c = DecodeAt(text, at);
    if (!c) return std::nullopt;
    at += c->Length;
  }
  return chars;
}

std::optional<std::string_view> NameRefusal(std::string_view name) {
  if (name.empty()) return "a name needs at least one character";
  // More bytes than 16 characters can take: too long, whatever they hold.
  if (name.size() > NameMaxBytes) return "a name has at most 16 characters";
  const auto chars = Decode(name);
  if (!chars) return NotUtf8;
  if (chars->size() > NameMaxChars) return "a name has at most 16 characters";
  for (char32_t c : *chars) {
    if (IsControl(c)) return NoControls;
    if (In(Invisible, c)) return "invisible characters are not allowed";
    if (In(OtherSpaces, c)) return "only the plain space is allowed";
    if (In(PrivateUse, c) || IsNonCharacter(c)) return "private and non-characters are not allowed";
  }
  if (chars->front() == ' ' || chars->back() == ' ') return "a name may not begin or end with a space";
  if (name.find("  ") != std::string_view::npos) return "a name may not have two spaces in a row";
  return std::nullopt;
}

std::optional<std::string_view> ChatRefusal(std::string_view text) {
  if (text.empty()) return "a message needs at least one character";
  if (text.size() > 4 * ChatMaxChars) return "a message has at most 128 characters";
  const auto chars = Decode(text);
  if (!chars) return NotUtf8;
  if (chars->size() > ChatMaxChars) return "a message has at most 128 characters";
  if (text.size() > ChatMaxBytes) return "a message has at most 384 bytes";
  for (char32_t c : *chars) {
    if (IsControl(c) || In(ChatLayout, c)) return NoControls;
  }
  if (text.find_first_not_of(' ') == std::string_view::npos) return "a message needs more than spaces";
  return std::nullopt;
}

std::optional<std::string_view> MapNameRefusal(std::string_view name) {
  if (name.empty()) return "a map name needs at least one character";
  if (name.size() > MapNameMaxBytes) return "a map name has at most 64 characters";
  const auto chars = Decode(name);
  if (!chars) return NotUtf8;
  if (chars->size() > MapNameMaxChars) return "a map name has at most 64 characters";
  if (std::any_of(chars->begin(), chars->end(), IsControl)) return NoControls;
  // A bare file name inside maps/, never a path out of it.
  if (name.find_first_of("/\\:") != std::string_view::npos) return "a map name may not hold \"/\", \"\\\" or \":\"";
  if (name.front() == '.') return "a map name may not begin with \".\"";
  return std::nullopt;
}

std::string DefaultName(int slot) { return "Player " + std::to_string(slot); }

bool SameName(std::string_view a, std::string_view b) {
  const auto ca = Decode(a);
  const auto cb = Decode(b);
  if (!ca || !cb) return a == b;
  return std::equal(ca->begin(), ca->end(), cb->begin(), cb->end(),
                    [](char32_t x, char32_t y) { return Folded(x) == Folded(y); });
}

std::string UniqueName(std::string_view wanted, const std::vector<std::string>& taken, int ownSlot) {
  const auto isTaken = [&](std::string_view name) {
    for (const std::string& t : taken) {
      if (SameName(t, name)) return true;
    }
    for (int slot = 1; slot <= MaxSlot; ++slot) {
      if (slot != ownSlot && SameName(DefaultName(slot), name)) return true;
    }
    return false;
  };
  const std::string base = NameRefusal(wanted) ? DefaultName(ownSlot) : std::string(wanted);
  if (!isTaken(base)) return base;

  const std::u32string chars = Decode(base).value_or(U"");
  // Each n gives another name, and each taken name rules out one n at most,
  // so this ends within taken.size() + MaxSlot + 1 tries.
  for (std::size_t n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::size_t keep = std::min(chars.size(), NameMaxChars - suffix.size());
    std::string candidate;
    for (std::size_t i = 0; i < keep; ++i) Encode(chars[i], candidate);
    // A cut may end on a space; the name must not.
    while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
    candidate += suffix;
    if (!isTaken(candidate)) return candidate;
  }
}
