#include "client/net/DiscoveryRound.h"

#include <algorithm>

#include "platform/Catalogue.h"
#include "platform/Cp1251.h"
#include "platform/DottedAddress.h"
#include "protocol/Discovery.h"

namespace {

bool IsLoopback(uint32_t address) { return (address >> 24) == 127; }

// Which server an answer is from: its published address, unless that says
// nothing (none found, or loopback, which every lone host publishes alike).
bool SameServer(const TFoundServer& a, const TFoundServer& b) {
  if (a.Port != b.Port || a.Published != b.Published) return false;
  return (a.Published != 0 && !IsLoopback(a.Published)) || a.Address == b.Address;
}

}  // namespace

std::string TDiscoveryRound::Query() const { return BuildDiscoveryQuery(TDiscoveryQuery{FNonce}); }

bool TDiscoveryRound::Accept(std::string_view datagram, uint32_t sender) {
  const auto answer = ParseDiscoveryAnswer(datagram);
  if (!answer || answer->Nonce != FNonce) return false;
  TFoundServer found{sender, answer->Address, answer->Port, answer->Players, answer->MapName};
  const auto known = std::find_if(FServers.begin(), FServers.end(),
                                  [&](const TFoundServer& s) { return SameServer(s, found); });
  if (known != FServers.end()) {
    if (IsLoopback(known->Address) && !IsLoopback(sender)) known->Address = sender;
    return false;
  }
  if (FServers.size() >= MaxServers) return false;
  FServers.push_back(std::move(found));
  return true;
}

std::string FoundServerRow(const TFoundServer& server) {
  std::string map = server.MapName;
  // A name from the network: no control characters in the list.
  for (char& c : map)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return Filled(Translate("DiscoveryRound", "%1, порт %2, %3, игроков: %4"),
                {FormatDottedIPv4(server.Address), std::to_string(server.Port), Cp1251ToUtf8(map),
                 std::to_string(server.Players)});
}
