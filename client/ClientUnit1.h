#pragma once
// The game window: it owns the world, the display and the connection, and
// turns key and timer events into calls on them.
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "client/ClientOptions.h"
#include "client/FramePacer.h"
#include "client/KeyRepeatFilter.h"
#include "client/input/ActionHolds.h"
#include "client/input/KeyBindings.h"
#include "client/input/PadInput.h"
#include "client/Session.h"
#include "client/display/Display.h"
#include "client/display/FrameMotion.h"
#include "client/display/PreparingMaps.h"
#include "client/display/Render.h"
#include "client/display/WindowPresenter.h"
#include "client/match/ChatInput.h"
#include "client/match/MatchScene.h"
#include "client/match/MatchView.h"
#include "client/net/ClientConnection.h"
#include "client/net/MatchChannel.h"
#include "client/sound/GameSound.h"
#include "client/sound/SoundOutput.h"
#include "client/sound/SoundSwitch.h"
#include "world/World.h"

class TErrorReporter;
class TForm2;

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
  // The lobby, modal; then the announced map and, with a slot, the first
  // frame. Leaving the lobby with Escape or its close ends the program.
  void NewGameDlg();
  void Timer1Timer();  // object animation frame; brings a dead local player back
  void Timer2Timer();  // one game tick: move, send the state line, draw
  void Timer3Timer();  // one frame between ticks at the screen's rate, then the wait for the next
  void Render();       // starts Timer1 and Timer2 if off; draws a game frame while the game runs
  void FormKeyDown(uint16_t key);        // virtual key down: held-key flags, jump, Escape leaves
  void FormKeyUp(uint16_t key);          // virtual key up: clears its held-key flag
  void FormKeyPress(uint8_t character);  // typed cp1251 character: the buy key

  // How the lobby is shown; modal by default. Tests drive it themselves.
  std::function<void(TForm2&)> FShowLobby;

  std::unique_ptr<TWorld> FWorld;  // the rules' state of this client
  TSession FSession;               // paths, the title's stage, whether the game is on screen
  TDisplay FDisplay;               // screen, back buffer and sprite-sheet surfaces
  TDisplayImages FImages;          // ImageBuf (player sheet) and Image3 (tile strip)
  TClientConnection ClientSocket1;  // the connection to the server
  TForm2* FLobby;                  // the lobby dialog, a child of this window
  QTimer Timer1;  // 500 ms: object animation and respawn
  QTimer Timer2;  // 100 ms: the game tick
  // Single shot, precise: the next frame at the screen's rate; runs only
  // while the game does, and never with --frames tick.
  QTimer Timer3;
  QTimer Timer4;  // 7 s: the title sequence
  TGameSound FSound;               // the effects and their mix
  TSoundOutput FSoundOutput;       // the sound device, fed from FSound
  TSoundSwitch FSoundSwitch;       // --mute, the remembered choice and the M key over both
  TMatchView FMatchView;           // names, scores, feed, chat and rounds from the match channel
  TMatchChannel FMatchChannel;     // the match channel beside ClientSocket1, feeding FMatchView
  TChatInput FChat;                // the chat line being typed; while open no key reaches the rules
  bool FTabHeld = false;           // Tab is down: the scoreboard shows
  TKeyBindings FKeys;              // the player's keys (keys.txt); the lobby's Controls page edits them
  TActionHolds FHolds;             // held actions by the keyboard and each pad
  TPadInput FPads;                 // game pads, reported to FHolds while the game runs
  TMatchScene FScene;              // the match overlay's content as the last frame built it

  // Where the picture goes in the window, in device pixels.
  const TPresentLayout& Layout() const { return FPresenter.Layout(); }

protected:
  void keyPressEvent(QKeyEvent* event) override;    // to FormKeyDown, then FormKeyPress
  void keyReleaseEvent(QKeyEvent* event) override;  // to FormKeyUp, through FKeyFilter
  void mousePressEvent(QMouseEvent* event) override;  // skips the title; the game has no mouse
  void paintEvent(QPaintEvent* event) override;     // to FPresenter
  void resizeEvent(QResizeEvent* event) override;   // to FPresenter
  // Tab is the scoreboard's key here: no focus moves between widgets.
  bool focusNextPrevChild(bool) override { return false; }

private:
  void LoadAnnouncedMap();  // maps/ + FMapName, when that file exists
  // With a slot: the match channel opened beside the relay connection.
  void StartMatch();
  // The relay connection ended during the game: said, the game and its
  // match channel ended, and the lobby anew as after the title.
  void ServerLost();
  // What the match view asks of the game: the round's map, a new round.
  void TakeMatchOutput(const TMatchOutput& output);
  // A round's map (UTF-8) in place of this one, when maps/ has it.
  void LoadRoundMap(const std::string& name);
  // The key as the chat's, while typing or when it opens the chat: true if
  // it was the chat's, and then nothing else sees it.
  bool TypeChat(const QKeyEvent& event);
  void LetGoOfKeys();       // typing began: the held keys released, so the soldier stops
  void TakePad(int pad, TActionSet held);  // a pad's actions changed: to FHolds, then to the rules
  void TakeActionChanges(const std::vector<TActionChange>& changes);  // as the keyboard's key calls
  // The frame's match scene, with the names placed where the frame drew the
  // soldiers, to the presenter's overlay.
  void ShowMatch(const TFrameMotion* motion);
  int64_t NowMs() const { return NowUs() / 1000; }
  void TakeEvents();        // the world's events since the last call to FSound; the own death to the match channel
  void ApplyKeyStep(const TKeyRepeatFilter::TStep& step);  // FKeyFilter's answer: the timer, a key-up
  void ReportFirstPaint();  // the start-up probe's line
  void ReportProbe(const char* what);  // the frame probe's line: what, then the time
  void DrawFrame();          // the world with what moves drawn at the tick's fraction now
  void StartFrames();        // the game began: Timer3's frames from now on, with --frames screen
  int64_t FramePeriod() const;  // the rate of the window's screen, as a period
  int64_t NowUs() const;        // on FFrameClock
  int64_t SinceTickUs() const;  // on FTickClock; 0 before the first tick

  TWindowPresenter FPresenter;  // the primary on the window
  TKeyRepeatFilter FKeyFilter;  // key-ups held back until they are known to be real
  QTimer FReleaseTimer;         // single shot: a held-back key-up's wait

  TErrorReporter& FReporter;  // error boxes and message boxes
  QImage FTitle1;             // title picture 1; the set-up copies it onto FDDSShow1
  // DORVEX_STARTUP_PROBE set: one line once the first picture is painted.
  bool FStartupProbe;
  // DORVEX_FRAME_PROBE set: a line for each paint (a present that changed
  // pixels) and for each key that went down, with its time.
  bool FFrameProbe;

  TFramePacing FFrames;  // --frames
  TFrameMotion FMotion;  // where what moves is drawn between ticks
  TFramePacer FPacer;    // Timer3's targets
  QElapsedTimer FTickClock;   // restarted at each tick
  QElapsedTimer FFrameClock;  // runs from the start, for FPacer
};
