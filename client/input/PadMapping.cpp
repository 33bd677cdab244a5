#include "client/input/PadMapping.h"

#include <cstdint>
#include <cstdlib>

namespace {

// tan(67.5°) in thousandths: an axis counts while the stick is within 67.5°
// of it, so the sectors between two axes (the diagonals) hold both.
constexpr int64_t Tan675 = 2414;

// The stick points within 67.5° of the axis that `along` measures, on its positive side.
bool Toward(int64_t along, int64_t across) { return along > 0 && std::llabs(across) * 1000 < along * Tan675; }

}  // namespace

TActionSet PadActions(const TPadState& pad) {
  TActionSet held;
  const auto hold = [&held](TAction action, bool on) {
    if (on) held.set(ActionIndex(action));
  };
  const int64_t x = pad.LeftX;
  const int64_t y = pad.LeftY;
  const bool outside = x * x + y * y > int64_t{StickDeadZone} * StickDeadZone;
  hold(TAction::Left, pad.DpadLeft || (outside && Toward(-x, y)));
  hold(TAction::Right, pad.DpadRight || (outside && Toward(x, y)));
  hold(TAction::Up, pad.DpadUp || (outside && Toward(-y, x)));
  hold(TAction::Down, pad.DpadDown || (outside && Toward(y, x)));
  hold(TAction::Jump, pad.A);
  hold(TAction::Fire, pad.RightTrigger > TriggerThreshold);
  hold(TAction::Buy, pad.X);
  return held;
}
