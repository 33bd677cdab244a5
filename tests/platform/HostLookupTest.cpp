#include <gtest/gtest.h>

#include "platform/HostLookup.h"

namespace {

struct TLookupCase {
  std::string HostName;
  std::string Expected;
};

TEST(HostLookup, AddressTextFollowsTheHostName) {
  // "lan" resolves, "nowhere" does not; names starting with a digit are never resolved.
  const TResolveIPv4 resolve = [](const std::string& name) -> std::optional<TIPv4> {
    if (name == "lan" || name == "1lan") return TIPv4{192, 168, 1, 20};
    return std::nullopt;
  };
  const TLookupCase cases[] = {
      {"", "0.0.0.0"},
      {"lan", "192.168.1.20"},
      {"nowhere", ""},
      {"10.0.0.5", "10.0.0.5"},
      {"10.1", "10.1"},  // the short form the system accepts too
      {"1lan", ""},
      {"300.1.1.1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HostAddressText(c.HostName, resolve), c.Expected) << c.HostName;
}

TEST(HostLookup, SystemResolverAndFormat) {
  EXPECT_EQ(FormatIPv4({127, 0, 0, 1}), "127.0.0.1");
  const auto local = SystemResolveIPv4("localhost");
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ((*local)[0], 127);
}

}  // namespace
