/*
 * Builds the game window and routes its Qt events. The constructor makes the presenter, sound,
 * game session, frame loop and input router from the options, then wires the session's callbacks
 * to them. FormCreate loads paths, key bindings, sprite sheets and sound, and starts the title
 * timer. Timer4 steps through the title pictures and then opens the lobby. Key, mouse, paint and
 * resize events go to the parts once the title check is done. The initializer list feeds FDisplay,
 * FSession and FImages into later members, so their declaration order matters.
 */
#include "client/ClientUnit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "client/ConfigFolder.h"
#include "client/display/MapPicture.h"
#include "client/display/Render.h"
#include "client/input/KeyFile.h"
#include "platform/GameData.h"
#include "platform/OwnFiles.h"
#include "platform/Reporter.h"

namespace {

TKeyEvent KeyEventOf(const QKeyEvent& event) {
  // Copies the key, text, repeat flag and timestamp into TKeyEvent, so the input router gets no Qt
  // event.
  return TKeyEvent{event.key(), event.text(), event.isAutoRepeat(), event.timestamp()};
}

}  // namespace

TForm1::TForm1(TErrorReporter& reporter, QImage title1, const TClientOptions& options, QWidget* parent)
    : QWidget(parent),
      FReporter(reporter),
      FTitle1(std::move(title1)),
      FPresenter(*this, FDisplay, options.Scale),
      FSound(options.Mute),
      FGame(FSession, reporter, [this] { return std::make_unique<TDisplayMapPicture>(FDisplay, FImages.Image3); },
            this, &FImages.ImageBuf),
      FFrames(FGame, FDisplay, FPresenter, *this, options.Frames),
      FInput(FGame, FFrames),
      FStartupProbe(std::getenv("DORVEX_STARTUP_PROBE") != nullptr),
      FFrameProbe(std::getenv("DORVEX_FRAME_PROBE") != nullptr) {
  setWindowTitle("Engine Taliv C ");
  if (!options.Windowed) setWindowFlag(Qt::FramelessWindowHint);
  setFocusPolicy(Qt::StrongFocus);
  // The widget fills every pixel itself, so Qt does not clear the background before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FGame.Connection().SetPort(options.Port);
  FGame.Lobby().EditName->setText(QString::fromStdString(options.Name));
  // The lobby reads and edits the same key bindings that the input router uses.
  FGame.Lobby().FKeys = &FInput.Keys();
  Timer4.setInterval(7000);
  connect(&Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
  // Each present of the display's primary goes to the window through the presenter.
  FDisplay.FOnPresent = [this] { FPresenter.Present(); };

  FGame.FOnEvents = [this] { FSound.Hear(FGame.Client().World()); };
  FGame.FOnLobby = [this] { FFrames.PauseFrames(); };
  FGame.FOnStarted = [this] { Started(); };
  // A new round resets the in-between motion before redrawing, so the own soldier appears at its
  // new place instead of sliding there.
  FGame.FOnRound = [this] {
    FFrames.Jumped();
    FFrames.Redraw();
  };
  FGame.FOnLost = [this] { Lost(); };
  FGame.FOnQuit = [this] { close(); };
  FFrames.FScene = [this] { return FGame.Scene(FInput.TabHeld(), FInput.Chat()); };
  FInput.FOnLeave = [this] { Leave(); };
  FInput.FOnToggleSound = [this] { FSound.Toggle(FSession.FBaseDir, FSession.FConfigDir); };
  // Pads reach the game only when the title is over, no modal dialog is open and this window is
  // active.
  FInput.FPadsReachGame = [this] {
    return !Timer4.isActive() && !QApplication::activeModalWidget() && isActiveWindow();
  };
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  // The timer starts first, and FIntroStage is set to 0 after the set-up, so the first 7 s step
  // lands on stage 1.
  Timer4.start();
  FSession = StartingSession();
  FSession.FConfigDir = ClientConfigDir();
  FGame.Start();
  // The key file is found from the session's base and config folders, so it loads only after the
  // session is filled in.
  LoadKeyFile(FInput.Keys(), OwnFilePath(FSession.FBaseDir, FSession.FConfigDir, KeyFileName));
  // An unreadable sheet ends the set-up, and this handler with it.
  const bool prepared = RunHandler(FReporter, [this] {
    PreparingMaps(FDisplay, FSession.DataDir(), FImages, FTitle1, FReporter);
  });
  // A failed preparation leaves out the sound start and the first title picture.
  if (!prepared) return;
  FSound.Start(FSession.FBaseDir, FSession.FConfigDir, GameDataCandidates(FSession.FBaseDir, ExecutableDir()));
  FSession.FIntroStage = 0;
  RenderShow1(FDisplay);
}

void TForm1::FormDestroy() { FDisplay.FormDestroy(); }

void TForm1::Timer4Timer() {
  // Each 7 s tick raises the stage: stage 1 (at 7 s) shows title 1 again, stage 2 (at 14 s) shows
  // title 2, and TitleStages ends the sequence and opens the lobby.
  const uint8_t stage = ++FSession.FIntroStage;
  if (stage == 1) RenderShow1(FDisplay);
  if (stage == 2) RenderShow2(FDisplay);
  if (stage == TitleStages) {
    Timer4.stop();
    FGame.NewGameDlg();
  }
}

bool TForm1::SkipTitle() {
  // An inactive timer means the title is already over, and the input belongs to the game.
  if (!Timer4.isActive()) return false;
  Timer4.stop();
  // Setting the last stage marks the sequence as finished, the same as Timer4Timer reaching it.
  FSession.FIntroStage = TitleStages;
  FGame.NewGameDlg();
  return true;
}

void TForm1::Started() {
  // The lobby had the keyboard; without a window manager nobody hands it
  // back, and the keys would go to the root window.
  activateWindow();
  FInput.NewGame();
  FFrames.Start();
}

void TForm1::Lost() {
  // The server is gone: frames stop, held input and sound are forgotten, the overlay is emptied,
  // and title 2 is shown.
  FFrames.Stop();
  FInput.Reset();
  FSound.Forget();
  FPresenter.SetOverlay(TMatchScene(), {});
  RenderShow2(FDisplay);
}

void TForm1::Leave() {
  FGame.Leave();
  // After the goodbye, the screen-rate frames are paused before the window closes.
  FFrames.PauseFrames();
  close();
}

void TForm1::mousePressEvent(QMouseEvent*) { SkipTitle(); }

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Logged before the title check, so a key press that only skips the title is still timed;
  // held-key repeats are not logged.
  if (FFrameProbe && !event->isAutoRepeat()) ReportProbe("key");
  if (SkipTitle()) return;
  FInput.KeyPress(KeyEventOf(*event));
}

void TForm1::keyReleaseEvent(QKeyEvent* event) { FInput.KeyRelease(KeyEventOf(*event)); }

void TForm1::resizeEvent(QResizeEvent*) { FPresenter.Resized(); }

void TForm1::paintEvent(QPaintEvent* event) {
  FPresenter.Paint(*event);
  if (FStartupProbe) {
    // For relayload's start-up timing.
    FStartupProbe = false;
    // The flag is cleared first, so only the first paint reports.
    ReportProbe("first title");
  }
  // The presenter asks for a paint only where a present changed pixels;
  // Qt sends the painted picture to the screen right after.
  if (FFrameProbe) ReportProbe("frame");
}

void TForm1::ReportProbe(const char* what) {
  // steady_clock is CLOCK_MONOTONIC, the clock the measuring tools read.
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // A line such as "frame 123456789" (microseconds); flushing makes a reading tool see each line
  // at once, even when stdout is a pipe.
  std::printf("%s %lld\n", what, static_cast<long long>(us.count()));
  std::fflush(stdout);
}
