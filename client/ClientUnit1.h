#pragma once
// The game window: it owns the world, the display and the connection, and
// turns key and timer events into calls on them.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "client/ClientOptions.h"
#include "client/Session.h"
#include "client/display/Display.h"
#include "client/display/PreparingMaps.h"
#include "client/display/PresentDamage.h"
#include "client/display/PresentLayout.h"
#include "client/display/PresentScaler.h"
#include "client/display/Render.h"
#include "client/net/ClientConnection.h"
#include "client/sound/GameSound.h"
#include "client/sound/SoundOutput.h"
#include "world/World.h"

class QPainter;
class QRegion;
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
  // The lobby, modal; then the announced map and, with a slot, the first
  // frame. Leaving the lobby with Escape or its close ends the program.
  void NewGameDlg();
  void Timer1Timer();  // object animation frame; brings a dead local player back
  void Timer2Timer();  // one game tick: move, send the state line, draw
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
  QTimer Timer4;  // 7 s: the title sequence
  TGameSound FSound;               // the effects and their mix
  TSoundOutput FSoundOutput;       // the sound device, fed from FSound

  // X11 with auto-repeat on now and then reports a repeat's release as a
  // real key-up, followed by the repeat's press with the same timestamp.
  // A key-up waits this long for such a press before it counts.
  static constexpr int RepeatPairWaitMs = 20;

  // Where the picture goes in the window, in device pixels.
  const TPresentLayout& Layout() const { return FLayout; }

protected:
  void keyPressEvent(QKeyEvent* event) override;    // to FormKeyDown, then FormKeyPress
  void keyReleaseEvent(QKeyEvent* event) override;  // to FormKeyUp; auto-repeat ignored
  void paintEvent(QPaintEvent* event) override;     // the primary scaled 1:1 in device pixels, black margins
  void resizeEvent(QResizeEvent* event) override;   // the picture at the new size

private:
  void LoadAnnouncedMap();  // maps/ + FMapName, when that file exists
  void Present();           // FOnPresent: a repaint of what changed since the last present
  bool Relayout();          // a new layout for a new window size or ratio; true if it changed
  // Device pixels as the window's logical pixels, rounded out.
  QRect LogicalRect(int x, int y, int width, int height) const;
  // The backing store's pixels when this paint writes them directly and
  // they take the scaler's pixels at FLayout; else null.
  QImage* BackingImage(QPainter& painter);
  // The primary, scaled, into `store` at FLayout: the rows `region` touches.
  void ScaleInto(QImage& store, const QRegion& region);
  void ApplyPendingRelease();  // the waiting key-up, if any, to FormKeyUp
  void StartSound();           // the effects, the remembered choice and, unless muted, the device
  void ToggleSound();          // the M key: sound off or on, remembered
  void OpenSoundOutput();      // the device, once; without one the game stays silent
  void TakeEvents();           // the world's events since the last call, to FSound

  // A key-up not yet counted: the Qt key and the window system's timestamp.
  struct TPendingRelease {
    int Key = 0;
    unsigned long Timestamp = 0;
    uint16_t VirtualKey = 0;
  };
  std::optional<TPendingRelease> FPendingRelease;
  QTimer FReleaseTimer;  // single shot, RepeatPairWaitMs: the waiting key-up counts

  TErrorReporter& FReporter;  // error boxes and message boxes
  QImage FTitle1;             // title picture 1; the set-up copies it onto FDDSShow1
  TScaleMode FScaleMode;      // fit or whole-number scales
  bool FMuteOption;           // --mute: silent this time, whatever was remembered
  bool FHaveSounds = false;   // at least one effect was loaded
  bool FSoundTried = false;   // the device was opened, or found missing, once
  TPresentLayout FLayout;     // where the picture goes, for the window's size and ratio
  double FLayoutRatio = 0;    // the device pixel ratio FLayout was made for; 0: none yet
  TPresentScaler FScaler;     // the primary's pixels to FLayout's size
  TPresentDamage FDamage;     // what changed on the primary since the last present
  QImage FShown;              // the picture at FLayout's size, when it cannot go straight to the window
};
