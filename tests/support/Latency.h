#pragma once
// A state line's send time in its Y field, and the delay it arrives with;
// figures over the delays. For the load tool and the abuse test.
#include <cstdint>
#include <vector>

// Microseconds of CLOCK_MONOTONIC mod 2^31, so the stamp fits Y.
int32_t SendStamp(int64_t nowUs);
// Microseconds from a line stamped `stamp` to nowUs, taking the wrap into account.
int64_t SinceStamp(int32_t stamp, int64_t nowUs);

// The p-th quantile (0..1) of v, nearest rank; reorders v. 0 when v is empty.
double Percentile(std::vector<int64_t>& v, double p);
