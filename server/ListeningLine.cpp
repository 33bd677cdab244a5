/*
 * Builds and parses the line that announces where a relay listens. The parser takes back exactly
 * what the builder writes for an address without spaces and a port in 1..65535.
 */
#include "server/ListeningLine.h"

namespace {

constexpr std::string_view Prefix = "listening on ";
constexpr std::string_view PortWord = " port ";

}  // namespace

std::string ListeningLine(std::string_view address, uint16_t port) {
  std::string line(Prefix);
  line.append(address);
  line.append(PortWord);
  line += std::to_string(port);
  return line;
}

std::optional<TListening> ParseListeningLine(std::string_view line) {
  if (!line.starts_with(Prefix)) return std::nullopt;
  line.remove_prefix(Prefix.size());
  const auto at = line.rfind(PortWord);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view address = line.substr(0, at);
  const std::string_view digits = line.substr(at + PortWord.size());
  if (address.find(' ') != std::string_view::npos) return std::nullopt;
  // Five digits at most, so the number cannot overflow before the range check.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  uint32_t port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + uint32_t(c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return TListening{std::string(address), uint16_t(port)};
}
