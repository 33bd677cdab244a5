#pragma once
// A game pad's state as the actions it holds: the d-pad and the left stick
// run and climb, A jumps, the right trigger fires, X buys. Plain C++; the
// SDL shell (PadInput) reads the pad.
#include "client/input/Actions.h"

// One pad's buttons and axes, in SDL's game-controller ranges.
struct TPadState {
  bool DpadUp = false, DpadDown = false, DpadLeft = false, DpadRight = false;
  bool A = false, X = false;
  int LeftX = 0;         // -32768..32767, right positive
  int LeftY = 0;         // -32768..32767, down positive
  int RightTrigger = 0;  // 0..32767
};

// A stick nearer the centre than this holds nothing: a resting stick is
// rarely at 0.
constexpr int StickDeadZone = 8000;
// The trigger fires past half its travel.
constexpr int TriggerThreshold = 16384;

// The stick outside the dead zone points to one of eight 45° sectors: the
// arrow keys, or the two diagonal ones, a player would hold for it.
TActionSet PadActions(const TPadState& pad);
