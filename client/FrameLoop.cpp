#include "client/FrameLoop.h"

#include <QScreen>
#include <QWidget>

#include "client/GameSession.h"
#include "client/display/MatchOverlay.h"
#include "client/display/NameTags.h"
#include "client/display/Render.h"
#include "world/Ticks.h"

namespace {

constexpr int64_t TickUs = int64_t{TickMs} * 1000;

}  // namespace

TFrameLoop::TFrameLoop(TGameSession& game, TDisplay& display, TWindowPresenter& presenter, QWidget& window,
                       TFramePacing pacing)
    : FGame(game), FDisplay(display), FPresenter(presenter), FWindow(window), FPacing(pacing) {
  Timer1.setInterval(HalfSecondMs);
  Timer2.setInterval(TickMs);
  connect(&Timer1, &QTimer::timeout, this, &TFrameLoop::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TFrameLoop::Timer2Timer);
  // Each wait is worked out anew from a running target (FPacer): a coarse
  // timer would be off by up to 5 % of it.
  Timer3.setSingleShot(true);
  Timer3.setTimerType(Qt::PreciseTimer);
  connect(&Timer3, &QTimer::timeout, this, &TFrameLoop::Timer3Timer);
  FFrameClock.start();
}

int64_t TFrameLoop::NowUs() const { return FFrameClock.nsecsElapsed() / 1000; }

int64_t TFrameLoop::SinceTickUs() const { return FTickClock.isValid() ? FTickClock.nsecsElapsed() / 1000 : 0; }

int64_t TFrameLoop::FramePeriod() const {
  // Read at every frame: the window may move to a screen of another rate.
  const QScreen* shown = FWindow.screen();
  return FramePeriodUs(shown ? shown->refreshRate() : 0);
}

void TFrameLoop::Start() {
  FMotion = TFrameMotion();
  Redraw();
  if (FPacing != TFramePacing::Screen) return;
  const int64_t now = NowUs();
  Timer3.start(FPacer.Start(now, FramePeriod()));
  // The first tick's frame, like every later one, stands in for a timer frame.
  FPacer.ExpectOffBeat(now + TickUs - SinceTickUs());
}

void TFrameLoop::Stop() {
  for (QTimer* timer : {&Timer1, &Timer2, &Timer3}) timer->stop();
  FMotion = TFrameMotion();
}

void TFrameLoop::Timer1Timer() { FGame.HalfSecond(); }

void TFrameLoop::Timer2Timer() {
  FGame.Tick();
  // The tick's frame shows the new places as they are (t = 0); the slides
  // to the next ones start here.
  FMotion.TickDone(FGame.Client().World());
  FTickClock.restart();
  Redraw();
  // The next tick's frame takes the place of the timer's frame nearest it.
  FPacer.ExpectOffBeat(NowUs() + TickUs);
}

void TFrameLoop::Timer3Timer() {
  // A wake-up already queued when the game stopped ends here.
  if (!FGame.Playing()) return;
  const TFramePacer::TStep step = FPacer.Fire(NowUs(), FramePeriod());
  if (step.Draw) DrawFrame();
  Timer3.start(step.WaitMs);
}

void TFrameLoop::Redraw() {
  if (!Timer1.isActive()) Timer1.start();
  if (!Timer2.isActive()) {
    Timer2.start();
    FTickClock.restart();
  }
  if (!FGame.Playing()) return;
  if (FPacing == TFramePacing::Tick) {
    Render(FDisplay, FGame.Client().World());
    ShowMatch(nullptr);
    return;
  }
  DrawFrame();
}

void TFrameLoop::DrawFrame() {
  const TWorld& world = FGame.Client().World();
  FMotion.Prepare(world, TickFraction(SinceTickUs()));
  Render(FDisplay, world, &FMotion);
  ShowMatch(&FMotion);
}

void TFrameLoop::ShowMatch(const TFrameMotion* motion) {
  const TMatchScene scene = FScene ? FScene() : TMatchScene();
  FPresenter.SetOverlay(scene, PlaceNameTags(FGame.Client().World(), scene.Names, scene.OwnSlot, motion, NameTagWidth));
}
