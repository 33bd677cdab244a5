/*
 * Checks the lobby's address field and splits it into a host and an optional port, or returns the
 * first fault found. The order of checks is trim, IPv6, host, then the port after the first colon.
 * The IPv6 check comes before the colon split, so an IPv6 address is not misread as host:port.
 */
#include "client/net/ServerAddress.h"

#include <algorithm>

#include "platform/DottedAddress.h"

namespace {

constexpr std::size_t MaxHostName = 253;  // the longest name DNS can carry
constexpr std::size_t MaxLabel = 63;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// "::1", "fe80::1", "[::1]:7771": told apart from a typing slip so the
// player hears why an address that works elsewhere does not work here.
bool LooksLikeIPv6(std::string_view text) {
  // The text is non-empty here, because ParseServerAddress returns Empty first.
  if (text.front() == '[') return true;
  // Eight groups, or fewer with "::" standing for the zeros.
  if (text.find("::") == std::string_view::npos && std::count(text.begin(), text.end(), ':') != 7) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return IsHex(c) || c == ':' || c == '.'; });
}

bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > MaxHostName) return false;
  if (!std::all_of(host.begin(), host.end(), IsNameChar)) return false;
  // Every label 1..63 long; a name may end with the root's dot.
  if (host.back() == '.') host.remove_suffix(1);
  std::size_t start = 0;
  // The test `start <= size` lets the loop reach a final empty label. "a..b" fails at its empty
  // middle label, and "a.." loses one dot and then fails on the empty label after "a.".
  while (start <= host.size()) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    const std::size_t length = dot - start;
    if (length == 0 || length > MaxLabel) return false;
    // No label starts or ends with '-': "-a.b" and "a-.b" are refused.
    if (host[start] == '-' || host[dot - 1] == '-') return false;
    start = dot + 1;
  }
  return true;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
  // With five digits at most, the value stays at 99999 or below, so it cannot overflow before the
  // range check.
  if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) value = value * 10 + unsigned(c - '0');
  if (value == 0 || value > 65535) return std::nullopt;
  return uint16_t(value);
}

}  // namespace

std::variant<TServerAddress, TAddressFault> ParseServerAddress(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return TAddressFault::Empty;
  if (LooksLikeIPv6(text)) return TAddressFault::IPv6;
  const std::size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  // A host of digits and dots only is judged as a dotted address and never looked up as a name.
  const bool numeric = std::all_of(host.begin(), host.end(), [](char c) { return IsDigit(c) || c == '.'; });
  TServerAddress address;
  address.Host = std::string(host);
  if (numeric ? !ParseDottedIPv4(address.Host) : !IsHostName(host)) return TAddressFault::BadHost;
  if (colon == std::string_view::npos) return address;
  const std::string_view port = text.substr(colon + 1);
  // A second colon, as in "a:1:2", counts as a host fault, not a port fault.
  if (port.find(':') != std::string_view::npos) return TAddressFault::BadHost;
  address.Port = ParsePort(port);
  if (!address.Port) return TAddressFault::BadPort;
  return address;
}
