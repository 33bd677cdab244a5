#pragma once
#include <cstdint>
#include <string_view>

// Decimal text to a signed 32-bit number: an optional '-' or '+', then one or
// more digits, nothing else. Anything else, or a value that does not fit,
// throws EConvertError naming the text.
int32_t StrToInt(std::string_view text);
