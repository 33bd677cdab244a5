#pragma once
// Positional fields of a wire message: every field ends with "/", field 1
// starts at the first character. A field is complete only when its closing
// "/" lies within the first `limit` characters.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/Limits.h"

class TFieldReader {
public:
  explicit TFieldReader(std::string_view text, std::size_t limit = MaxMessage)
      : FText(text.substr(0, limit)) {}

  // Field n (from 1) as text, or none when it is not complete.
  std::optional<std::string_view> Field(int n) const;
  // Field n as a signed 32-bit decimal: an optional "-", then one or more
  // digits. None when incomplete, empty, anything else, or too large.
  std::optional<int32_t> Number(int n) const;

private:
  std::string_view FText;
};

// The decimal rule above, on its own.
std::optional<int32_t> ParseWireNumber(std::string_view text);
