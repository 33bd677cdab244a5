#pragma once
// The game's clock and pictures in the window: the tick (Timer2) and the
// half-second beat (Timer1) on the game session, and the frames, at each
// tick and key and, with --frames screen, at the screen's rate in between
// (Timer3), players and bullets drawn part of the way to their next places.
// What is drawn never feeds back into the rules.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "client/ClientOptions.h"
#include "client/FramePacer.h"
#include "client/display/Display.h"
#include "client/display/FrameMotion.h"
#include "client/display/WindowPresenter.h"
#include "gameclient/MatchScene.h"

class QWidget;
class TGameSession;

class TFrameLoop : public QObject {
  Q_OBJECT
public:
  // All must outlive the loop; `window` tells the screen's rate.
  TFrameLoop(TGameSession& game, TDisplay& display, TWindowPresenter& presenter, QWidget& window,
             TFramePacing pacing);

  // The window's Render: starts Timer1 and Timer2 if off (any key
  // starts the clock, even before the game: the ticks then move the scratch
  // record); draws a game frame while the game runs.
  void Redraw();
  // The game began: nothing of an earlier game slides in, the first frame,
  // then Timer3's frames with --frames screen.
  void Start();
  // The lobby shows: no frames at the screen's rate under it.
  void PauseFrames() { Timer3.stop(); }
  // The game is over: every timer stops, and nothing of it slides on.
  void Stop();
  // The own soldier was put somewhere new (a new round): it is drawn there
  // at once, not sliding there.
  void Jumped() { FMotion = TFrameMotion(); }
  // A frame was drawn off the timer for a held key's repeat: the timer's
  // nearest one is left out.
  void DrewForRepeat() { FPacer.DrewOffBeat(NowUs()); }

  void Timer1Timer();  // the half-second beat: object animation, a dead local player back
  void Timer2Timer();  // one game tick: move, send the state line, draw
  void Timer3Timer();  // one frame between ticks at the screen's rate, then the wait for the next

  // The overlay's content for the frame being drawn.
  std::function<TMatchScene()> FScene;

  QTimer Timer1;  // 500 ms: object animation and respawn
  QTimer Timer2;  // 100 ms: the game tick
  // Single shot, precise: the next frame at the screen's rate; runs only
  // while the game does, and never with --frames tick.
  QTimer Timer3;

private:
  void DrawFrame();  // the world with what moves drawn at the tick's fraction now
  void ShowMatch(const TFrameMotion* motion);  // the scene, names where the soldiers are drawn
  int64_t FramePeriod() const;  // the rate of the window's screen, as a period
  int64_t NowUs() const;        // on FFrameClock
  int64_t SinceTickUs() const;  // on FTickClock; 0 before the first tick

  TGameSession& FGame;
  TDisplay& FDisplay;
  TWindowPresenter& FPresenter;
  QWidget& FWindow;
  TFramePacing FPacing;       // --frames
  TFrameMotion FMotion;       // where what moves is drawn between ticks
  TFramePacer FPacer;         // Timer3's targets
  QElapsedTimer FTickClock;   // restarted at each tick
  QElapsedTimer FFrameClock;  // runs from the start, for FPacer
};
