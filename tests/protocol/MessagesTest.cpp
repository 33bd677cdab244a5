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
  return Utf8ToCp1251("id/" + std::string(slot) + "/" + std::string(map) +
                      "/Информация: в игре " + std::string(count) + " человек/");
}

TEST(Builders, WriteTheExactWireBytes) {
  EXPECT_EQ(BuildHandshake(3, "default.map", 3),
            Utf8ToCp1251("id/3/default.map/Информация: в игре 3 человек/"));
  EXPECT_EQ(BuildHandshake(0, "arena.map", 10), Handshake("0", "arena.map", "10"));
  EXPECT_EQ(BuildStateLine({"4", 730, 530, 4, 0, "1", 1, 100}), "4/730/530/4/0/1/1/100/");
  EXPECT_EQ(BuildLeaveLine("10"), "f/10/");
}

TEST(Builders, WriteNegativeNumbersWithALeadingMinus) {
  EXPECT_EQ(BuildStateLine({"2", -60, INT32_MIN, 0, 1, "0", 0, 0}),
            "2/-60/-2147483648/0/1/0/0/0/");
  EXPECT_EQ(BuildStateLine({"0", INT32_MAX, -1, 2, 0, "1", 0, 55}),
            "0/2147483647/-1/2/0/1/0/55/");
}

TEST(Dispatch, TagsAreComparedExactlyAtTheStart) {
  EXPECT_TRUE(IsHandshake("id/1/m/t/"));
  EXPECT_FALSE(IsHandshake("i"));
  EXPECT_FALSE(IsHandshake("Id/1/m/t/"));
  EXPECT_FALSE(IsHandshake("1/id/"));
  EXPECT_TRUE(IsLeave("f/1/"));
  EXPECT_FALSE(IsLeave("F/1/"));
  EXPECT_FALSE(IsLeave(""));
  EXPECT_FALSE(IsLeave("1/f/"));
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
  for (const TCase& c : {TCase{"0", 0}, TCase{"1", 1}, TCase{"10", 10}, TCase{"-1", std::nullopt},
                         TCase{"11", std::nullopt}, TCase{"", std::nullopt},
                         TCase{"x", std::nullopt}}) {
    const auto h = ParseHandshake(Handshake(c.Slot, "default.map", "2"));
    EXPECT_EQ(h ? std::optional<int>(h->Slot) : std::nullopt, c.Expected) << "slot " << c.Slot;
  }
}

TEST(ParseHandshake, IgnoresAnIncompleteLine) {
  EXPECT_FALSE(ParseHandshake("id/3/default.map/"));
  EXPECT_FALSE(ParseHandshake(Utf8ToCp1251("id/3/default.map/Информация: в игре 3 человек")));
}

TEST(ParseHandshake, IgnoresALineLongerThan255Characters) {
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

TEST(ParseStateLine, ReadsAllEightFieldsAsNumbers) {
  const auto s = ParseStateLine("4/-730/530/4/0/1/1/100/");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Slot, 4);
  EXPECT_EQ(s->X, -730);
  EXPECT_EQ(s->Y, 530);
  EXPECT_EQ(s->Dir, 4);
  EXPECT_EQ(s->Step, 0);
  EXPECT_EQ(s->Team, 1);
  EXPECT_EQ(s->Firing, 1);
  EXPECT_EQ(s->Health, 100);
}

TEST(ParseStateLine, IgnoresBadCallsignsNumbersAndIncompleteLines) {
  for (std::string_view line : {
           "0/730/530/4/0/1/1/100/",   // no slot yet
           "11/730/530/4/0/1/1/100/",  // beyond the table
           "-1/730/530/4/0/1/1/100/",
           "4/x/530/4/0/1/1/100/",
           "4//530/4/0/1/1/100/",
           "4/730/530/4/0/1/1/+100/",
           "4/730/530/4/0/1/1/100",  // last field never closed
           "4/730/530/4/0/1/1/",
       }) {
    EXPECT_FALSE(ParseStateLine(line)) << line;
  }
  EXPECT_TRUE(ParseStateLine("10/0/0/0/0/0/0/0/"));
}

TEST(ParseLeaveLine, ReadsTheCallsignWholeWithinOneToTen) {
  struct TCase {
    std::string_view Line;
    std::optional<int32_t> Expected;
  };
  for (const TCase& c : {TCase{"f/10/", 10}, TCase{"f/1/", 1}, TCase{"f/0/", std::nullopt},
                         TCase{"f/11/", std::nullopt}, TCase{"f/100/", std::nullopt},
                         TCase{"f/-1/", std::nullopt}, TCase{"f//", std::nullopt},
                         TCase{"f/1x/", std::nullopt}, TCase{"f/10", std::nullopt}}) {
    EXPECT_EQ(ParseLeaveLine(c.Line), c.Expected) << c.Line;
  }
}

}  // namespace
