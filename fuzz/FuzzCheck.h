#pragma once
// Invariant checks for the fuzz targets: independent of NDEBUG, and loud, so
// libFuzzer keeps the input that broke one.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "protocol/Limits.h"

#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)

namespace fuzzcheck {

inline int Slashes(std::string_view s) {
  int n = 0;
  for (char c : s) n += c == '/';
  return n;
}

// What every framed message must look like: bounded, closed by "/", and
// holding exactly the fields its kind calls for.
inline void CheckMessage(std::string_view message, int fields) {
  FUZZ_CHECK(!message.empty());
  FUZZ_CHECK(message.size() <= MaxMessage);
  FUZZ_CHECK(message.back() == '/');
  FUZZ_CHECK(Slashes(message) == fields);
}

}  // namespace fuzzcheck
