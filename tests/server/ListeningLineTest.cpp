/*
 * Checks that ParseListeningLine accepts only the exact form "listening on <address> port <n>" and
 * that ListeningLine writes lines that parse back to the same address and port. The table holds
 * accepted lines with their expected values and rejected lines with none. Leading zeros are read
 * ("080" gives 80). Other capitals, extra or trailing spaces, a carriage return, signs, stray
 * characters and ports outside 1..65535, including one past 32 bits, all give nothing.
 */
#include "server/ListeningLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Port is only compared when Address holds a value.
struct TCase {
  std::string Line;
  std::optional<std::string> Address;  // none: the line is not a listening line
  uint16_t Port = 0;
};

TEST(ListeningLine, ReadsAddressAndPortOrNothing) {
  const TCase cases[] = {
      {"listening on 192.168.0.7 port 4000", "192.168.0.7", 4000},
      {"listening on 127.0.0.1 port 1", "127.0.0.1", 1},
      {"listening on gamehost port 65535", "gamehost", 65535},
      {"listening on 10.0.0.1 port 080", "10.0.0.1", 80},
      // Not a listening line.
      {"", std::nullopt},
      {"map default.map", std::nullopt},
      {"Listening on 127.0.0.1 port 4000", std::nullopt},
      {" listening on 127.0.0.1 port 4000", std::nullopt},
      {"listening on  port 4000", std::nullopt},
      {"listening on 127.0.0.1", std::nullopt},
      {"listening on 127.0.0.1 port ", std::nullopt},
      {"listening on 127.0.0.1 port 4000 ", std::nullopt},
      {"listening on 127.0.0.1 port 4000\r", std::nullopt},
      {"listening on 127.0.0.1 port 40x0", std::nullopt},
      {"listening on 127.0.0.1 port -1", std::nullopt},
      {"listening on a b port 4000", std::nullopt},
      // Ports outside 1..65535.
      {"listening on 127.0.0.1 port 0", std::nullopt},
      {"listening on 127.0.0.1 port 65536", std::nullopt},
      {"listening on 127.0.0.1 port 4294967297", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseListeningLine(c.Line);
    // Stopping at a mismatch here means the later dereference of c.Address runs only when both
    // sides hold a value.
    ASSERT_EQ(parsed.has_value(), c.Address.has_value()) << '"' << c.Line << '"';
    if (!parsed) continue;
    EXPECT_EQ(parsed->Address, *c.Address) << c.Line;
    EXPECT_EQ(parsed->Port, c.Port) << c.Line;
  }
}

TEST(ListeningLine, WhatIsWrittenReadsBack) {
  EXPECT_EQ(ListeningLine("192.168.0.7", 4000), "listening on 192.168.0.7 port 4000");
  // Both ends of the valid range and one port between them.
  for (uint16_t port : {1, 4000, 65535}) {
    const auto parsed = ParseListeningLine(ListeningLine("127.0.0.1", port));
    ASSERT_TRUE(parsed) << port;
    EXPECT_EQ(parsed->Address, "127.0.0.1");
    EXPECT_EQ(parsed->Port, port);
  }
}

}  // namespace
