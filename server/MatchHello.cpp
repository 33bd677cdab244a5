#include "server/MatchHello.h"

#include <cstddef>
#include <variant>

std::optional<THelloLine> ReadHelloAnyName(std::string_view line) {
  if (auto parsed = ParseMatchClientLine(line))
    if (auto* hello = std::get_if<THelloLine>(&*parsed)) return *hello;
  constexpr std::string_view Kind = "hello ";
  if (line.substr(0, Kind.size()) != Kind) return std::nullopt;
  // The name runs from the fourth space on; the numbers before it are read
  // by the one parser, with a stand-in name that passes.
  std::size_t at = Kind.size() - 1;
  for (int field = 0; field < 3; ++field) {
    at = line.find(' ', at + 1);
    if (at == std::string_view::npos) {
      if (field < 2) return std::nullopt;
      at = line.size();  // no name at all
    }
  }
  auto numbers = ParseMatchClientLine(std::string(line.substr(0, at)) + " x");
  if (!numbers) return std::nullopt;
  auto* hello = std::get_if<THelloLine>(&*numbers);
  if (!hello) return std::nullopt;
  hello->Name = at < line.size() ? std::string(line.substr(at + 1)) : std::string();
  return *hello;
}

std::optional<std::string> ReadAskedName(std::string_view line) {
  if (line == "name") return std::string();
  constexpr std::string_view Kind = "name ";
  if (line.substr(0, Kind.size()) != Kind) return std::nullopt;
  return std::string(line.substr(Kind.size()));
}
