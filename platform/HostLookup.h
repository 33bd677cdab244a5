#pragma once
// The host's own address as the server publishes it in its menu bar and in
// settings.txt, for players on the LAN to type into their lobby.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

using TIPv4 = std::array<uint8_t, 4>;  // network order
using TResolveIPv4 = std::function<std::optional<TIPv4>(const std::string& hostName)>;

// "0.0.0.0" for an empty name; a name that starts with a digit is used as it
// is when it parses as an IPv4 address, otherwise the result is empty; any
// other name gives the first IPv4 address it resolves to, or empty.
std::string HostAddressText(const std::string& hostName, const TResolveIPv4& resolve);

// The local host name; empty when it cannot be read.
std::string LocalHostName();
// The first IPv4 address the system's resolver gives for a name.
std::optional<TIPv4> SystemResolveIPv4(const std::string& hostName);
// Dotted decimal, "%d.%d.%d.%d".
std::string FormatIPv4(const TIPv4& address);
// Whether text is an IPv4 address in the classic forms a system accepts
// ("10.0.0.1", and also "10.1" or "0x0a.0.0.1").
bool ParsesAsIPv4(const std::string& text);
