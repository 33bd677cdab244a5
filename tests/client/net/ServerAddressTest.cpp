// The lobby's address field read into a host and a port, or refused with why.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "client/net/ServerAddress.h"

namespace {

// An empty Host marks a refused case, and Fault is read only then. Port stays nullopt when no
// ":port" follows the host.
struct TCase {
  std::string Text;
  std::string Host;               // empty: refused
  std::optional<uint16_t> Port;
  TAddressFault Fault = TAddressFault::Empty;  // when refused
};

TEST(ServerAddress, FieldsAreReadOrRefusedWithTheirReason) {
  const TCase cases[] = {
      {"10.0.0.5", "10.0.0.5", std::nullopt},
      {"localhost", "localhost", std::nullopt},
      {"host:7000", "host", 7000},
      {"  game-1.lan.:1 ", "game-1.lan.", 1},
      {"10.0.0.5:65535", "10.0.0.5", 65535},
      {"my_box", "my_box", std::nullopt},
      {"", "", std::nullopt, TAddressFault::Empty},
      {"   ", "", std::nullopt, TAddressFault::Empty},
      {"host:0", "", std::nullopt, TAddressFault::BadPort},
      {"host:70000", "", std::nullopt, TAddressFault::BadPort},
      {"host:", "", std::nullopt, TAddressFault::BadPort},
      {"host:+7", "", std::nullopt, TAddressFault::BadPort},
      {"host:123456", "", std::nullopt, TAddressFault::BadPort},
      {"[::1]", "", std::nullopt, TAddressFault::IPv6},
      {"[::1]:7771", "", std::nullopt, TAddressFault::IPv6},
      {"::1", "", std::nullopt, TAddressFault::IPv6},
      {"fe80::1", "", std::nullopt, TAddressFault::IPv6},
      {"2001:db8:0:0:0:0:0:1", "", std::nullopt, TAddressFault::IPv6},
      {"a:b:c", "", std::nullopt, TAddressFault::BadHost},
      {":7000", "", std::nullopt, TAddressFault::BadHost},
      {"two words", "", std::nullopt, TAddressFault::BadHost},
      {"10.0.0", "", std::nullopt, TAddressFault::BadHost},
      {"256.0.0.1", "", std::nullopt, TAddressFault::BadHost},
      {"1.2.3.4.5", "", std::nullopt, TAddressFault::BadHost},
      {"a..b", "", std::nullopt, TAddressFault::BadHost},
      {"-host", "", std::nullopt, TAddressFault::BadHost},
      {"сервер", "", std::nullopt, TAddressFault::BadHost},
      {"http://host", "", std::nullopt, TAddressFault::BadPort},
      {std::string(64, 'a') + ".lan", "", std::nullopt, TAddressFault::BadHost},
      {std::string(254, 'a'), "", std::nullopt, TAddressFault::BadHost},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto parsed = ParseServerAddress(c.Text);
    // For a refusal, the variant must hold the fault and it must be the expected one. continue
    // skips the host checks.
    if (c.Host.empty()) {
      ASSERT_TRUE(std::holds_alternative<TAddressFault>(parsed));
      EXPECT_EQ(std::get<TAddressFault>(parsed), c.Fault);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<TServerAddress>(parsed));
    EXPECT_EQ(std::get<TServerAddress>(parsed).Host, c.Host);
    EXPECT_EQ(std::get<TServerAddress>(parsed).Port, c.Port);
  }
  // The longest name DNS carries, in labels of 63.
  const std::string longest = std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') +
                              "." + std::string(61, 'd');
  // 63+1+63+1+63+1+61 is 253. The assert guards that arithmetic, so the next check really tests
  // the limit.
  ASSERT_EQ(longest.size(), 253u);
  // 253 characters is accepted while the 254-character case in the table is refused, pinning the
  // bound at 253.
  EXPECT_TRUE(std::holds_alternative<TServerAddress>(ParseServerAddress(longest)));
}

}  // namespace
