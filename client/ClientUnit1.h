#pragma once
// The game window: it owns the world, the display and the connection, and
// turns key and timer events into calls on them.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "client/ClientOptions.h"
#include "client/display/Display.h"
#include "client/display/PreparingMaps.h"
#include "client/display/Render.h"
#include "client/net/ClientConnection.h"
#include "client/world/World.h"

class TErrorReporter;
class TForm2;

class TForm1 : public QWidget, public TGameTimers {
  Q_OBJECT
public:
  // title1: title picture 1, carried by the program.
  TForm1(TErrorReporter& reporter, QImage title1, const TClientOptions& options, QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate();   // start-up: display set-up, title picture 1, title timer on
  void FormDestroy();  // releases the display objects
  void Timer4Timer();  // title sequence: title 1 again, title 2, then the lobby
  void NewGameDlg();   // the lobby, modal; then the announced map is loaded
  void Timer1Timer();  // object animation frame; brings a dead local player back
  void Timer2Timer();  // one game tick: move, send the state line, draw
  void Render();       // draws a game frame; the first call starts Timer1 and Timer2
  void FormKeyDown(uint16_t key);        // virtual key down: held-key flags, jump, Escape leaves
  void FormKeyUp(uint16_t key);          // virtual key up: clears its held-key flag
  void FormKeyPress(uint8_t character);  // typed cp1251 character: the buy key

  void EnableTimer1IfOff() override;  // Render's call: start Timer1 unless it runs
  void EnableTimer2IfOff() override;  // Render's call: start Timer2 unless it runs

  // How the lobby is shown; modal by default. Tests drive it themselves.
  std::function<void(TForm2&)> FShowLobby;

  std::unique_ptr<TWorld> FWorld;  // all of this client's game state
  TDisplay FDisplay;               // screen, back buffer and sprite-sheet surfaces
  TDisplayImages FImages;          // ImageBuf (player sheet) and Image3 (tile strip)
  TClientConnection ClientSocket1;  // the connection to the server
  TForm2* FLobby;                  // the lobby dialog, a child of this window
  QTimer Timer1;  // 500 ms: object animation and respawn
  QTimer Timer2;  // 100 ms: the game tick
  QTimer Timer4;  // 7 s: the title sequence

protected:
  void keyPressEvent(QKeyEvent* event) override;    // to FormKeyDown, then FormKeyPress
  void keyReleaseEvent(QKeyEvent* event) override;  // to FormKeyUp; auto-repeat ignored
  void paintEvent(QPaintEvent* event) override;     // shows the primary surface's pixels

private:
  TErrorReporter& FReporter;  // error boxes and message boxes
  QImage FTitle1;             // title picture 1; the set-up copies it onto FDDSShow1
};
