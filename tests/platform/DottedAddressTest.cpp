// What the lobby takes for an address: dotted IPv4 as typed, nothing looked up.
#include <gtest/gtest.h>

#include "platform/DottedAddress.h"

TEST(DottedAddress, OnlyFourPlainNumbersAreAnAddress) {
  const struct {
    const char* text;
    std::optional<uint32_t> address;
  } cases[] = {
      {"192.168.1.20", 0xC0A80114},
      {"0.0.0.0", 0},
      {"255.255.255.255", 0xFFFFFFFF},
      {"localhost", std::nullopt},
      {"10.0.0.1:7771", std::nullopt},  // host:port is refused by design
      {" 10.0.0.1", std::nullopt},
      {"10.0.0.1 ", std::nullopt},
      {"10.1", std::nullopt},           // short forms other tools accept
      {"0x0a.0.0.1", std::nullopt},
      {"010.0.0.1", std::nullopt},
      {"256.0.0.1", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDottedIPv4(c.text), c.address) << '"' << c.text << '"';
}

TEST(DottedAddress, FormatsWhatItParses) {
  for (const char* text : {"192.168.1.20", "0.0.0.0", "255.255.255.255", "127.0.0.1"})
    EXPECT_EQ(FormatDottedIPv4(*ParseDottedIPv4(text)), text);
}
