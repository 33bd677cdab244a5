#include "platform/Reporter.h"

#include "platform/Errors.h"

// Only the game's own errors are shown and survived; anything else is a bug
// and is left to end the program.
bool RunHandler(TErrorReporter& reporter, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const EDorvexError& e) {
    reporter.ShowError(e.what());
    return false;
  }
  return true;
}
