#pragma once
// Game pads through SDL's game-controller API, read in the GUI thread: a
// thin shell that polls SDL from a timer and reports each pad's actions
// (PadMapping) when they change. Only the game-controller subsystem is
// started (it counts its users; SDL_Quit is never called, the sound output
// may use SDL too), no SDL window and no video: Qt keeps the window system's
// events to itself.
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>

#include "client/input/Actions.h"

struct _SDL_GameController;

class TPadInput : public QObject {
  Q_OBJECT
public:
  // While a pad is attached: a poll per 10 ms, within a frame of any press.
  static constexpr int PadPollMs = 10;
  // With none: a look for one four times a second.
  static constexpr int IdlePollMs = 250;

  explicit TPadInput(QObject* parent = nullptr);
  ~TPadInput() override;

  // A pad's actions changed: pad is its SDL instance id, 0 and up. A pad
  // unplugged reports that it holds nothing.
  std::function<void(int pad, TActionSet held)> FOnPad;

  int PadCount() const { return int(FPads.size()); }
  int PollInterval() const { return FTimer.interval(); }
  // The timer's work: SDL's pad events, new pads opened, gone ones closed,
  // each pad's state read.
  void Poll();

private:
  struct TPad {
    _SDL_GameController* Controller = nullptr;
    TActionSet Held;
  };
  void OpenNewPads();
  void Close(int pad);

  bool FStarted = false;  // SDL's game-controller subsystem is ours to stop
  std::map<int, TPad> FPads;
  QTimer FTimer;
};
