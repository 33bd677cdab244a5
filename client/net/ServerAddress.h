#pragma once
// The lobby's address field: a dotted IPv4 address or a host name, and
// after a colon the server's port when it is not the usual one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct TServerAddress {
  std::string Host;              // a dotted IPv4 address or a host name, as typed
  std::optional<uint16_t> Port;  // 1..65535, when typed after the host
};

// Why the field names no server; nothing is tried then.
enum class TAddressFault {
  Empty,     // nothing but spaces
  BadHost,   // neither a dotted IPv4 address nor a host name
  BadPort,   // after the colon: not a number 1..65535
  IPv6,      // an IPv6 address: the relay listens on IPv4 only
};

// Spaces around the field are dropped. A host made only of digits and dots
// must be a whole dotted address ("10.0.0" is refused, not looked up); a
// name is letters, digits, '-', '_' and '.', at most 253 characters.
std::variant<TServerAddress, TAddressFault> ParseServerAddress(std::string_view text);
