/*
 * inet_pton accepts only a dotted quad; its network-order result is turned to host order with
 * ntohl.
 */
#include "platform/DottedAddress.h"

#include <arpa/inet.h>

#include "platform/LanAddresses.h"

std::optional<uint32_t> ParseDottedIPv4(const std::string& text) {
  in_addr parsed{};
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return std::nullopt;
  return ntohl(parsed.s_addr);
}

std::string FormatDottedIPv4(uint32_t address) { return FormatIPv4(IPv4OfNumber(address)); }
