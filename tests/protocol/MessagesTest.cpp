/*
 * Checks BuildHandshake, which writes the four-field CP1251 handshake, and BuildLeaveLine, which
 * writes the two-field leave line. ParseHandshake and ParseLeaveLine read these back, checking
 * ranges, completeness and length. The expected bytes come from readable UTF-8 text converted to
 * CP1251.
 */
#include "protocol/Messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Cp1251.h"

namespace {

// A handshake as the server writes it, with the Russian text given readably.
std::string Handshake(std::string_view slot, std::string_view map, std::string_view count) {
  // The fixed parts add up to 35 bytes besides the two numbers and the map name.
  return Utf8ToCp1251("id/" + std::string(slot) + "/" + std::string(map) +
                      "/Информация: в игре " + std::string(count) + " человек/");
}

TEST(Builders, WriteTheExactWireBytes) {
  EXPECT_EQ(BuildHandshake(3, "default.map", 3),
            Utf8ToCp1251("id/3/default.map/Информация: в игре 3 человек/"));
  EXPECT_EQ(BuildHandshake(0, "arena.map", 10), Handshake("0", "arena.map", "10"));
  EXPECT_EQ(BuildLeaveLine(10), "f/10/");
}

TEST(ParseHandshake, ReadsSlotMapAndInformationText) {
  const auto h = ParseHandshake(Handshake("3", "default.map", "3"));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Slot, 3);
  EXPECT_EQ(h->MapName, "default.map");
  EXPECT_EQ(h->Info, Utf8ToCp1251("Информация: в игре 3 человек"));
}

TEST(ParseHandshake, AcceptsSlotsZeroToTenOnly) {
  struct TCase {
    std::string_view Slot;
    std::optional<int> Expected;
  };
  // Empty and non-numeric slots are refused, as are slots past either end of 0 to 10.
  for (const TCase& c : {TCase{"0", 0}, TCase{"1", 1}, TCase{"10", 10}, TCase{"-1", std::nullopt},
                         TCase{"11", std::nullopt}, TCase{"", std::nullopt},
                         TCase{"x", std::nullopt}}) {
    const auto h = ParseHandshake(Handshake(c.Slot, "default.map", "2"));
    EXPECT_EQ(h ? std::optional<int>(h->Slot) : std::nullopt, c.Expected) << "slot " << c.Slot;
  }
}

TEST(ParseHandshake, IgnoresAnIncompleteLine) {
  // Without the final slash the fourth field is unfinished, so nothing is parsed.
  EXPECT_FALSE(ParseHandshake("id/3/default.map/"));
  EXPECT_FALSE(ParseHandshake(Utf8ToCp1251("id/3/default.map/Информация: в игре 3 человек")));
}

TEST(ParseHandshake, IgnoresALineLongerThan255Characters) {
  // With two-digit slot and count the fixed part is 37 bytes, so a 218-byte map gives 255 and 219
  // gives 256. One-digit numbers save two bytes.
  const std::string fits = Handshake("10", std::string(218, 'm'), "10");
  const std::string tooLong = Handshake("10", std::string(219, 'm'), "10");
  ASSERT_EQ(fits.size(), 255u);
  ASSERT_EQ(tooLong.size(), 256u);

  const auto h = ParseHandshake(fits);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Slot, 10);
  EXPECT_EQ(h->MapName, std::string(218, 'm'));
  EXPECT_FALSE(ParseHandshake(tooLong));
  // One-digit numbers leave room for 220 characters of map name.
  EXPECT_TRUE(ParseHandshake(Handshake("1", std::string(220, 'm'), "1")));
  EXPECT_FALSE(ParseHandshake(Handshake("1", std::string(221, 'm'), "1")));
}

TEST(ParseLeaveLine, ReadsTheCallsignWholeWithinOneToTen) {
  struct TCase {
    std::string_view Line;
    std::optional<int32_t> Expected;
  };
  // The callsign must fill its field whole, lie within 1 to 10, and be followed by the closing
  // slash.
  for (const TCase& c : {TCase{"f/10/", 10}, TCase{"f/1/", 1}, TCase{"f/0/", std::nullopt},
                         TCase{"f/11/", std::nullopt}, TCase{"f/100/", std::nullopt},
                         TCase{"f/-1/", std::nullopt}, TCase{"f//", std::nullopt},
                         TCase{"f/1x/", std::nullopt}, TCase{"f/10", std::nullopt}}) {
    EXPECT_EQ(ParseLeaveLine(c.Line), c.Expected) << c.Line;
  }
}

}  // namespace
