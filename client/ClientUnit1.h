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

  void FormCreate();
  void FormDestroy();
  void Timer4Timer();
  void NewGameDlg();
  void Timer1Timer();
  void Timer2Timer();
  void Render();
  void FormKeyDown(uint16_t key);
  void FormKeyUp(uint16_t key);
  void FormKeyPress(uint8_t character);

  void EnableTimer1IfOff() override;
  void EnableTimer2IfOff() override;

  // How the lobby is shown; modal by default. Tests drive it themselves.
  std::function<void(TForm2&)> FShowLobby;

  std::unique_ptr<TWorld> FWorld;
  TDisplay FDisplay;
  TDisplayImages FImages;
  TClientConnection ClientSocket1;
  TForm2* FLobby;
  QTimer Timer1;  // 500 ms: object animation and respawn
  QTimer Timer2;  // 100 ms: the game tick
  QTimer Timer4;  // 7 s: the title sequence

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  TErrorReporter& FReporter;
  QImage FTitle1;
};
