/*
 * Stamps times within 31 bits and measures delays and percentiles.
 */
#include "tests/support/Latency.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int64_t Wrap = int64_t(1) << 31;

}  // namespace

int32_t SendStamp(int64_t nowUs) { return int32_t(nowUs % Wrap); }

// Stamp 2^31-100 with now mod 2^31 equal to 50 gives 150.
int64_t SinceStamp(int32_t stamp, int64_t nowUs) { return ((nowUs % Wrap) - stamp + Wrap) % Wrap; }

double Percentile(std::vector<int64_t>& v, double p) {
  if (v.empty()) return 0;
  // With n=5 and p=0.9, 3.6+0.5 rounds down to rank 4.
  const std::size_t k = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return double(v[k]);
}
