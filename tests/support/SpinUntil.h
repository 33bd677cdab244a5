#pragma once
// Turning a test's Qt event loop until something has happened.
#include <functional>

// Processes events until `done`, for at most `ms`; false when time ran out.
bool SpinUntil(const std::function<bool()>& done, int ms = 5000);
