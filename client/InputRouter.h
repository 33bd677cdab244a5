#pragma once
// Where the player's keys and pads go in the game window: the chat line
// while it is open, Tab's scoreboard, M's sound, and every bound action into
// the command the rules take, through the key-repeat filter (key-ups held
// back a moment) and the merge of keyboard and pads (TActionHolds). Every
// key-down draws a frame, as the game always did.
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "client/KeyRepeatFilter.h"
#include "client/input/ActionHolds.h"
#include "client/input/KeyBindings.h"
#include "client/input/PadInput.h"
#include "client/match/ChatInput.h"

class TFrameLoop;
class TGameSession;

// A key event as the window has it.
struct TKeyEvent {
  int Key = 0;             // Qt's key code
  QString Text;            // what it typed
  bool AutoRepeat = false;
  uint64_t Timestamp = 0;  // the window system's, milliseconds
};

class TInputRouter : public QObject {
  Q_OBJECT
public:
  // Both must outlive the router.
  TInputRouter(TGameSession& game, TFrameLoop& frames);

  void KeyPress(const TKeyEvent& event);
  void KeyRelease(const TKeyEvent& event);
  // A new game: nothing typed, no scoreboard.
  void NewGame();
  // A lost game: nothing typed, held or waiting.
  void Reset();

  bool TabHeld() const { return FTabHeld; }
  const TChatInput& Chat() const { return FChat; }
  TKeyBindings& Keys() { return FKeys; }
  TPadInput& Pads() { return FPads; }

  // Leave: the window says goodbye and closes.
  std::function<void()> FOnLeave;
  // M: sound off or on.
  std::function<void()> FOnToggleSound;
  // Whether a pad reaches the game now, where a key would: not over the
  // title, not under the lobby or a message box, not while another window
  // has the focus.
  std::function<bool()> FPadsReachGame;

private:
  // The key as the chat's, while typing or when it opens the chat: true if
  // it was the chat's, and then nothing else sees it.
  bool TypeChat(const TKeyEvent& event);
  void LetGoOfKeys();  // typing began: the held keys released, so the soldier stops
  void TakePad(int pad, TActionSet held);  // a pad's actions changed: to FHolds, then to the rules
  void TakeActionChanges(const std::vector<TActionChange>& changes);
  void TakeAction(TAction action, bool down);  // one change into the rules' input
  void ApplyKeyStep(const TKeyRepeatFilter::TStep& step);  // FKeyFilter's answer: the timer, a key-up

  TGameSession& FGame;
  TFrameLoop& FFrames;
  TKeyBindings FKeys;           // the player's keys (keys.txt); the lobby's Controls page edits them
  TActionHolds FHolds;          // held actions by the keyboard and each pad
  TPadInput FPads;              // game pads, reported to FHolds while the game runs
  TKeyRepeatFilter FKeyFilter;  // key-ups held back until they are known to be real
  QTimer FReleaseTimer;         // single shot: a held-back key-up's wait
  TChatInput FChat;             // the chat line being typed; while open no key reaches the rules
  bool FTabHeld = false;        // Tab is down: the scoreboard shows
};
