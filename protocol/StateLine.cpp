/*
 * Writes and reads the eight-field state line. The build loop and the parse table list the members
 * in the same order, so a change to one needs the same change to the other.
 */
#include "protocol/StateLine.h"

#include "protocol/FieldReader.h"
#include "protocol/Limits.h"

std::string BuildStateLine(const TStateLine& l) {
  std::string s;
  s.reserve(48);
  // Each value, negatives included, gets its own closing "/": slot 3 at (10,20) facing 2 starts
  // "3/10/20/2/".
  for (int32_t v : {l.Slot, l.X, l.Y, l.Dir, l.Step, l.Team, l.Firing, l.Health}) {
    s += std::to_string(v);
    s += '/';
  }
  return s;
}

std::optional<TStateLine> ParseStateLine(std::string_view message) {
  const TFieldReader r(message);
  TStateLine s;
  int32_t* const into[] = {&s.Slot, &s.X, &s.Y, &s.Dir, &s.Step, &s.Team, &s.Firing, &s.Health};
  // Fields 1..8 fill into[0..7]; the first missing or unparsable field drops the whole line.
  for (int n = 1; n <= 8; ++n) {
    const auto v = r.Number(n);
    if (!v) return std::nullopt;
    *into[n - 1] = *v;
  }
  if (!SlotInRange(s.Slot)) return std::nullopt;
  return s;
}
