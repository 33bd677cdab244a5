// The match channel: arbitrary bytes, cut at arbitrary points, into the line
// cutter and both directions' parsers, and arbitrary values into the
// builders. Every line read builds back to its own bytes, every text taken
// keeps its rule (checked here by a UTF-8 reading of our own), and nothing
// held runs past the line bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "protocol/MatchCutter.h"
#include "protocol/MatchLines.h"
#include "protocol/MatchText.h"

namespace {

// Code points of well-formed UTF-8, or none: decoded by the bit pattern of
// each lead byte, then held to the shortest form and the Unicode range.
std::optional<std::u32string> CodePoints(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return std::nullopt;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<uint8_t>(s[i + k]);
      if ((t >> 6) != 0x2) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    i += n;
  }
  return out;
}

bool HasControl(const std::u32string& s) {
  for (char32_t c : s) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

void CheckName(std::string_view name) {
  const auto cps = CodePoints(name);
  FUZZ_CHECK(cps && !cps->empty() && cps->size() <= NameMaxChars && name.size() <= NameMaxBytes);
  FUZZ_CHECK(!HasControl(*cps));
  FUZZ_CHECK(cps->front() != ' ' && cps->back() != ' ');
  FUZZ_CHECK(Utf8Chars(name) == cps->size());
}

void CheckText(std::string_view text) {
  const auto cps = CodePoints(text);
  FUZZ_CHECK(cps && !cps->empty() && cps->size() <= ChatMaxChars && text.size() <= ChatMaxBytes);
  FUZZ_CHECK(!HasControl(*cps));
}

void CheckMapName(std::string_view name) {
  const auto cps = CodePoints(name);
  FUZZ_CHECK(cps && !cps->empty() && cps->size() <= MapNameMaxChars && !HasControl(*cps));
  FUZZ_CHECK(name.find_first_of("/\\:") == std::string_view::npos && name[0] != '.');
}

// The texts of every kind that has one.
struct TTextChecks {
  void operator()(const THelloLine& l) const { CheckName(l.Name); }
  void operator()(const TSetNameLine& l) const { CheckName(l.Name); }
  void operator()(const TSayLine& l) const { CheckText(l.Text); }
  void operator()(const TWelcomeLine& l) const { CheckName(l.Name); }
  void operator()(const TCloseLine& l) const { CheckText(l.Reason); }
  void operator()(const TDeniedLine& l) const { CheckText(l.Reason); }
  void operator()(const TNamedLine& l) const { CheckName(l.Name); }
  void operator()(const TPlayerLine& l) const { CheckName(l.Name); }
  void operator()(const TChatLine& l) const { CheckText(l.Text); }
  void operator()(const TRoundLine& l) const { CheckMapName(l.MapName); }
  template <typename T>
  void operator()(const T&) const {}
};

// What a builder makes is nothing, or exactly one line that reads back as
// what it was built from.
template <typename V, typename Parse>
void CheckBuilt(const V& line, Parse parse) {
  const std::string wire = BuildMatchLine(line);
  if (wire.empty()) return;
  FUZZ_CHECK(wire.size() <= MatchLineMax && wire.back() == '\n');
  FUZZ_CHECK(wire.find('\n') == wire.size() - 1);
  const auto back = parse(std::string_view(wire).substr(0, wire.size() - 1));
  FUZZ_CHECK(back && *back == line);
}

template <typename V>
void CheckRead(const std::string& line, const std::optional<V>& read) {
  if (!read) return;
  std::visit(TTextChecks{}, *read);
  FUZZ_CHECK(BuildMatchLine(*read) == line + "\n");
}

// The lines a stream holds, by the page's rule: up to each LF, one CR before
// it dropped, and nothing from the first line over the bound on.
std::vector<std::string> ExpectedLines(std::string_view stream, bool& overlong) {
  std::vector<std::string> lines;
  overlong = false;
  std::size_t at = 0;
  for (;;) {
    const std::size_t lf = stream.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? stream.size() : lf;
    if (end - at + 1 > MatchLineMax) {
      overlong = true;
      return lines;
    }
    if (lf == std::string_view::npos) return lines;
    std::string line(stream.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = lf + 1;
  }
}

void CheckTexts(const std::string& text, const std::vector<std::string>& taken, int slot) {
  const auto cps = CodePoints(text);
  FUZZ_CHECK(Utf8Chars(text) == (cps ? std::optional<std::size_t>(cps->size()) : std::nullopt));
  if (!NameRefusal(text)) CheckName(text);
  if (!ChatRefusal(text)) CheckText(text);
  if (!MapNameRefusal(text)) CheckMapName(text);
  FUZZ_CHECK(SameName(text, text));

  const std::string unique = UniqueName(text, taken, slot);
  CheckName(unique);
  FUZZ_CHECK(!NameRefusal(unique));
  for (const std::string& t : taken) FUZZ_CHECK(!SameName(unique, t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto parseClient = [](std::string_view l) { return ParseMatchClientLine(l); };
  const auto parseServer = [](std::string_view l) { return ParseMatchServerLine(l); };

  TMatchCutter cutter;
  std::string stream;
  std::vector<std::string> got;
  std::vector<std::string> taken;
  while (in.remaining_bytes() > 0) {
    const auto op = in.ConsumeIntegralInRange<uint8_t>(0, 7);
    if (op == 0) {
      // A text through every rule, and into the names taken.
      const std::string text = in.ConsumeRandomLengthString(80);
      CheckTexts(text, taken, in.ConsumeIntegralInRange<int>(0, 11));
      if (taken.size() < 12) taken.push_back(text);
    } else if (op == 1) {
      // Arbitrary values into the builders.
      const auto n = [&] { return in.ConsumeIntegralInRange<int32_t>(-2, 70000); };
      const auto maybe = [&]() -> std::optional<int32_t> {
        if (in.ConsumeBool()) return std::nullopt;
        return in.ConsumeIntegralInRange<int32_t>(-1, 60001);
      };
      const std::string text = in.ConsumeRandomLengthString(160);
      const auto to = static_cast<TChatTo>(in.ConsumeIntegralInRange<int>(0, 2));
      CheckBuilt(TMatchClientLine(THelloLine{n(), n(), n(), text}), parseClient);
      CheckBuilt(TMatchClientLine(TSayLine{to, text}), parseClient);
      CheckBuilt(TMatchClientLine(TDiedLine{n()}), parseClient);
      CheckBuilt(TMatchServerLine(TPlayerLine{n(), maybe(), n(), n(), maybe(), text}), parseServer);
      CheckBuilt(TMatchServerLine(TChatLine{to, n(), text}), parseServer);
      CheckBuilt(TMatchServerLine(TCloseLine{static_cast<TCloseCode>(in.ConsumeIntegralInRange<int>(0, 6)), text}),
                 parseServer);
      CheckBuilt(TMatchServerLine(TRoundLine{static_cast<TRoundState>(in.ConsumeIntegralInRange<int>(0, 2)), n(), n(),
                                             n(), n(), n(), text}),
                 parseServer);
      CheckBuilt(TMatchServerLine(TKillLine{n(), n()}), parseServer);
    } else {
      // Bytes of the stream, as one read delivered them.
      const std::string chunk = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 700));
      const bool wasOverlong = cutter.Overlong();
      const std::vector<std::string> lines = cutter.Feed(chunk);
      FUZZ_CHECK(cutter.Buffered() < MatchLineMax);
      FUZZ_CHECK(!wasOverlong || lines.empty());
      stream += chunk;
      for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() < MatchLineMax && line.find('\n') == std::string::npos);
        CheckRead(line, ParseMatchClientLine(line));
        CheckRead(line, ParseMatchServerLine(line));
        got.push_back(line);
      }
    }
  }
  bool overlong = false;
  FUZZ_CHECK(got == ExpectedLines(stream, overlong));
  FUZZ_CHECK(cutter.Overlong() == overlong);
  return 0;
}
