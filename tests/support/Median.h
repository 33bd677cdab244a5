#pragma once
// The middle of a load tool's rounds.
#include <algorithm>
#include <vector>

// The middle value, the mean of the middle two for an even count; 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
