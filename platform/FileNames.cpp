/*
 * Accepts a name only when it is one plain file name, with no separator, NUL or dot entry.
 */
#include "platform/FileNames.h"

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; built from a plain C string, the set would end
  // before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
