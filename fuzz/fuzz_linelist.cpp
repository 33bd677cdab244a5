// Line splitting: no break or NUL survives inside a line, and writing the
// lines out and reading them back gives the same lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Errors.h"
#include "platform/LineList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TLineList list;
  list.SetText(text);

  std::size_t kept = 0;
  for (const std::string& line : list.Lines()) {
    FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    kept += line.size();
  }
  // Only breaks and what follows the first NUL are lost.
  const std::string_view used = text.substr(0, text.find('\0'));
  std::size_t breaks = 0;
  for (char c : used) breaks += c == '\r' || c == '\n';
  FUZZ_CHECK(kept + breaks == used.size());

  TLineList again;
  again.SetText(list.Text());
  FUZZ_CHECK(again.Lines() == list.Lines());

  bool threw = false;
  try {
    list.Strings(static_cast<long long>(list.Count()));
  } catch (const EListError&) {
    threw = true;
  }
  FUZZ_CHECK(threw);
  return 0;
}
