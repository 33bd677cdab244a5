/*
 * Reads '/'-terminated fields from a message already cut to its limit, scanning from the start
 * again for each request. Number hands the field's text to ParseWireNumber.
 */
#include "protocol/FieldReader.h"

std::optional<std::string_view> TFieldReader::Field(int n) const {
  if (n < 1) return std::nullopt;
  std::size_t start = 0;
  for (int i = 1;; ++i) {
    const std::size_t end = FText.find('/', start);
    // A field with no closing '/' inside the limit counts as incomplete, even when more text
    // follows it.
    if (end == std::string_view::npos) return std::nullopt;
    if (i == n) return FText.substr(start, end - start);
    start = end + 1;
  }
}

std::optional<int32_t> TFieldReader::Number(int n) const {
  const auto field = Field(n);
  if (!field) return std::nullopt;
  return ParseWireNumber(*field);
}

std::optional<int32_t> ParseWireNumber(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Rejects an empty text and a lone "-".
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Allows 2147483648 so that "-2147483648" can parse, and stops at once beyond it, so a long
    // run of digits can never overflow int64.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // This is where a positive 2147483648 is refused.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}
