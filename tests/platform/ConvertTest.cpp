/*
 * Pins down StrToInt. It accepts one optional sign and ASCII decimal digits, leading zeros
 * allowed, within int32. Anything else throws EConvertError: blanks, other bases, an embedded NUL,
 * overflow. The error message quotes the input converted to UTF-8.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Errors.h"

TEST(StrToInt, AcceptsSignedDecimalWithinInt32) {
  struct TCase {
    const char* Text;
    int32_t Value;
  };
  const TCase cases[] = {
    {"0", 0},
    {"-0", 0},
    {"+0", 0},
    {"7", 7},
    {"+15", 15},
    {"-15", -15},
    {"007", 7},
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"+2147483647", INT32_MAX},
    {"-0000000000002147483648", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
}

TEST(StrToInt, RejectsEverythingElse) {
  const std::string cases[] = {
    "",
    "-",
    "+",
    " 1",
    "1 ",
    "1a",
    "a1",
    "0x10",
    "1.0",
    "1e3",
    "--1",
    "+-1",
    "-+1",
    "1-",
    "2147483648",
    "+2147483648",
    "-2147483649",
    "4294967296",
    "99999999999999999999999",
    std::string("1\0", 2),
    "\xD9\xA1",  // a digit in another script
  };
  // The quotes around the text make leading or trailing blanks visible.
  for (const auto& text : cases) EXPECT_THROW(StrToInt(text), EConvertError) << '"' << text << '"';
}

TEST(StrToInt, ErrorNamesTheTextInUtf8) {
  struct TCase {
    std::string Text;
    std::string Message;
  };
  // The trailing byte comes out as Cp1251ToUtf8 turns it, so the message treats the input as
  // CP1251.
  const TCase cases[] = {
    {"x", "'x' is not a valid integer value"},
    {"", "'' is not a valid integer value"},
    {"12\xC0", "'12\xD0\x90' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    try {
      StrToInt(c.Text);
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const EDorvexError& e) {
      EXPECT_STREQ(e.what(), c.Message.c_str());
    }
  }
}
