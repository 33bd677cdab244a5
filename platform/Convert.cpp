#include "platform/Convert.h"

#include "platform/Errors.h"

int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) throw EConvertError(text);

  // One past INT32_MAX is allowed while accumulating so that INT32_MIN fits;
  // anything beyond stops at once, however many digits follow.
  constexpr int64_t KLimit = int64_t{INT32_MAX} + 1;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') throw EConvertError(text);
    value = value * 10 + (c - '0');
    if (value > KLimit) throw EConvertError(text);
  }
  if (negative) value = -value;
  if (value > INT32_MAX) throw EConvertError(text);
  return static_cast<int32_t>(value);
}
