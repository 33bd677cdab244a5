#include "tests/support/SpinUntil.h"

#include <QCoreApplication>

#include <cstdint>

#include "tests/support/ChildProcess.h"

// Checks done, then turns the Qt event loop and sleeps 1 ms, until done holds or the MonotonicUs
// deadline passes.
bool SpinUntil(const std::function<bool()>& done, int ms) {
  const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
  while (!done()) {
    if (MonotonicUs() >= end) return false;
    QCoreApplication::processEvents();
    SleepMs(1);
  }
  return true;
}
