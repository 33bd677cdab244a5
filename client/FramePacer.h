#pragma once
// When the game window draws between ticks: evenly at the screen's rate.
// A timer waits whole milliseconds, so each wait is measured from a running
// target time rather than repeated: 16 ms waits would turn 60 Hz into
// 62.5 Hz, and a late wake-up would shift every frame after it. Plain C++;
// the window's timer and clock are the shell, times are microseconds of one
// monotonic clock.
#include <array>
#include <cstdint>

// The frame period for the rate the screen reports (QScreen::refreshRate):
// 60 Hz when it reports none or a rate no screen has.
int64_t FramePeriodUs(double reportedHz);

// How far into the current tick a frame falls, 0..1, from the time since
// the tick: a late tick holds at 1 rather than drawing past the next place.
double TickFraction(int64_t sinceTickUs);

class TFramePacer {
public:
  struct TStep {
    bool Draw = false;  // this timer's frame is to be drawn
    int WaitMs = 0;     // until the next frame's target
  };

  // The first frame one period after `nowUs`; the wait until it.
  int Start(int64_t nowUs, int64_t periodUs);

  // The frame timer woke at `nowUs`: whether to draw, and the wait for the
  // next frame. Frames whose targets passed while nothing ran are dropped,
  // not drawn in a burst; the targets keep their phase.
  TStep Fire(int64_t nowUs, int64_t periodUs);

  // A frame off the timer is expected at `atUs` (the next tick's): it takes
  // the place of the one timer frame whose target is nearest to it, so the
  // screen gets no frame twice within a period and the rate stays the
  // screen's.
  void ExpectOffBeat(int64_t atUs);

  // A frame was drawn off the timer, unforeseen, at `nowUs` (a held key's
  // repeat): the timer frame nearest to it, when not drawn yet, would repeat
  // nearly the same picture and is left out.
  void DrewOffBeat(int64_t nowUs);

private:
  int WaitUntilNext(int64_t nowUs) const;
  // The target nearest to `atUs` is not drawn, unless it is past already.
  void LeaveOutNearest(int64_t atUs);

  int64_t FNextUs = 0;  // the target of the frame the timer waits for
  int64_t FPeriodUs = 0;
  // Targets to come that are left out, oldest first: a tick's stays here
  // while the next tick's is added.
  std::array<int64_t, 8> FLeftOut{};
  int FLeftOutCount = 0;
};
