/*
 * Tests TFieldReader, which reads slash-terminated fields numbered from 1 out of wire text, and
 * ParseWireNumber, which turns a field into a 32-bit number. A field counts only when a '/' closes
 * it, and Number is empty for a missing, empty or non-numeric field. By default only the first 255
 * characters are searched for closing slashes, and a second constructor argument widens that.
 */
#include "protocol/FieldReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

TEST(FieldReader, FieldsCountFromOneAndNeedTheirClosingSlash) {
  const TFieldReader r("a/bc//d/tail");
  // Field 0 is never present because counting starts at 1.
  EXPECT_EQ(r.Field(0), std::nullopt);
  EXPECT_EQ(r.Field(1), "a");
  EXPECT_EQ(r.Field(2), "bc");
  EXPECT_EQ(r.Field(3), "");  // empty, yet complete
  EXPECT_EQ(r.Field(4), "d");
  EXPECT_EQ(r.Field(5), std::nullopt);  // "tail" has no "/"
  EXPECT_EQ(r.Field(6), std::nullopt);
  // Empty text has no closed field.
  EXPECT_EQ(TFieldReader("").Field(1), std::nullopt);
}

TEST(FieldReader, NumberIsNoneForAnEmptyOrTextOrMissingField) {
  const TFieldReader r("12//x/-3/7");
  EXPECT_EQ(r.Number(1), 12);
  EXPECT_EQ(r.Number(2), std::nullopt);
  EXPECT_EQ(r.Number(3), std::nullopt);
  EXPECT_EQ(r.Number(4), -3);
  EXPECT_EQ(r.Number(5), std::nullopt);  // digits, but never closed
}

TEST(FieldReader, AFieldMustCloseWithinTheFirst255Characters) {
  // 254 digits plus the slash make 255 characters, so this slash is the last one allowed, while
  // the next string puts its slash at character 256.
  const std::string closesAt255 = std::string(254, '7') + "/";
  const std::string closesAt256 = std::string(255, '7') + "/";
  ASSERT_EQ(closesAt255.size(), 255u);

  EXPECT_EQ(TFieldReader(closesAt255).Field(1), std::string(254, '7'));
  EXPECT_EQ(TFieldReader(closesAt256).Field(1), std::nullopt);
  // Later fields are cut at the same place, not 255 characters after their start.
  const std::string second = "1/" + std::string(253, 'a') + "/";
  EXPECT_EQ(TFieldReader(second).Field(2), std::nullopt);
  // The server reads with no cut.
  EXPECT_EQ(TFieldReader(closesAt256, closesAt256.size()).Field(1), std::string(255, '7'));
}

struct TNumberCase {
  std::string_view Text;
  std::optional<int32_t> Expected;
};

// Naming each parameter by its text makes a failing case readable.
void PrintTo(const TNumberCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class WireNumber : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(WireNumber, ParsesOnlyOptionalMinusThenDigitsWithin32Bits) {
  EXPECT_EQ(ParseWireNumber(GetParam().Text), GetParam().Expected);
}

// A number is an optional minus followed by digits only, with no sign, space, hex or decimal
// point. INT32_MIN is accepted even though its magnitude exceeds INT32_MAX. Overflow must be
// caught rather than wrapped, since 4294967296 would wrap to 0 in 32 bits, while leading zeros do
// not count towards overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, WireNumber,
    ::testing::Values(TNumberCase{"0", 0}, TNumberCase{"42", 42}, TNumberCase{"-7", -7},
                      TNumberCase{"-0", 0}, TNumberCase{"2147483647", INT32_MAX},
                      TNumberCase{"-2147483648", INT32_MIN},
                      TNumberCase{"2147483648", std::nullopt},
                      TNumberCase{"-2147483649", std::nullopt},
                      TNumberCase{"4294967296", std::nullopt},  // wraps to 0 in 32 bits
                      TNumberCase{"99999999999999999999999999", std::nullopt},
                      TNumberCase{"-99999999999999999999999999", std::nullopt},
                      TNumberCase{"00000000000000000000000042", 42},  // long, but small
                      TNumberCase{"", std::nullopt}, TNumberCase{"-", std::nullopt},
                      TNumberCase{"+1", std::nullopt}, TNumberCase{" 1", std::nullopt},
                      TNumberCase{"1 ", std::nullopt}, TNumberCase{"--1", std::nullopt},
                      TNumberCase{"1-", std::nullopt}, TNumberCase{"1a", std::nullopt},
                      TNumberCase{"0x10", std::nullopt}, TNumberCase{"1.5", std::nullopt}));

}  // namespace
