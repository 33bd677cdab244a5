#pragma once
// The game window: the title pictures, then a shell that hands its events
// to the parts that play (TGameSession), draw (TFrameLoop), take keys and
// pads (TInputRouter) and sound (TClientSound).
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "client/ClientOptions.h"
#include "client/FrameLoop.h"
#include "client/GameSession.h"
#include "client/InputRouter.h"
#include "client/Session.h"
#include "client/display/Display.h"
#include "client/display/PreparingMaps.h"
#include "client/display/WindowPresenter.h"
#include "client/sound/ClientSound.h"

class TErrorReporter;

class TForm1 : public QWidget {
  Q_OBJECT
public:
  // title1: title picture 1, carried by the program.
  TForm1(TErrorReporter& reporter, QImage title1, const TClientOptions& options, QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate();   // start-up: display set-up, title picture 1, title timer on
  void FormDestroy();  // releases the display objects
  void Timer4Timer();  // title sequence: title 1 again, title 2, then the lobby
  // A key or a click while the title pictures show: straight to the lobby.
  // True if the title was showing, and then the input was the title's alone.
  bool SkipTitle();

  // The parts, for the program's start and the tests.
  TGameSession& Game() { return FGame; }
  TFrameLoop& Frames() { return FFrames; }
  TInputRouter& Input() { return FInput; }
  TClientSound& Sound() { return FSound; }
  TDisplay& Display() { return FDisplay; }
  const TDisplay& Display() const { return FDisplay; }
  const TSession& Session() const { return FSession; }
  // Where the picture goes in the window, in device pixels.
  const TPresentLayout& Layout() const { return FPresenter.Layout(); }
  // What is painted over the picture, as the last frame set it.
  const TMatchOverlay& Overlay() const { return FPresenter.Overlay(); }

  QTimer Timer4;  // 7 s: the title sequence

protected:
  void keyPressEvent(QKeyEvent* event) override;    // the title's, else to FInput
  void keyReleaseEvent(QKeyEvent* event) override;  // to FInput
  void mousePressEvent(QMouseEvent* event) override;  // skips the title; the game has no mouse
  void paintEvent(QPaintEvent* event) override;     // to FPresenter
  void resizeEvent(QResizeEvent* event) override;   // to FPresenter
  // Tab is the scoreboard's key here: no focus moves between widgets.
  bool focusNextPrevChild(bool) override { return false; }

private:
  void Started();  // the game began: the window takes the keyboard, the first frames
  void Lost();     // the server went: the title's last picture, nothing of the game left
  void Leave();    // Escape: goodbye to the server, and the window closes
  void ReportProbe(const char* what);  // DORVEX_*_PROBE: a line with the time

  TErrorReporter& FReporter;  // error boxes and message boxes
  QImage FTitle1;             // title picture 1; the set-up copies it onto FDDSShow1
  TSession FSession;          // paths, the title's stage, whether the game is on screen
  TDisplay FDisplay;          // screen, back buffer and sprite-sheet surfaces
  TDisplayImages FImages;     // ImageBuf (player sheet) and Image3 (tile strip)
  TWindowPresenter FPresenter;  // the primary on the window
  TClientSound FSound;
  TGameSession FGame;
  TFrameLoop FFrames;
  TInputRouter FInput;
  // DORVEX_STARTUP_PROBE set: one line once the first picture is painted.
  bool FStartupProbe;
  // DORVEX_FRAME_PROBE set: a line for each paint (a present that changed
  // pixels) and for each key that went down, with its time.
  bool FFrameProbe;
};
