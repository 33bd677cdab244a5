#include "client/InputRouter.h"

#include "client/FrameLoop.h"
#include "client/GameSession.h"
#include "client/KeyMap.h"

namespace {

// T and Y, or the letters on those keys of a Russian layout, open the chat.
TChatKey ChatKeyOf(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Escape: return TChatKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TChatKey::Enter;
    case Qt::Key_Backspace: return TChatKey::Backspace;
    case Qt::Key_T: return TChatKey::OpenAll;
    case Qt::Key_Y: return TChatKey::OpenTeam;
    default: break;
  }
  if (text.compare(QString::fromUtf8("е"), Qt::CaseInsensitive) == 0) return TChatKey::OpenAll;
  if (text.compare(QString::fromUtf8("н"), Qt::CaseInsensitive) == 0) return TChatKey::OpenTeam;
  return TChatKey::Other;
}

}  // namespace

TInputRouter::TInputRouter(TGameSession& game, TFrameLoop& frames)
    : FGame(game), FFrames(frames), FKeys(DefaultKeyBindings()) {
  FReleaseTimer.setSingleShot(true);
  FReleaseTimer.setInterval(TKeyRepeatFilter::RepeatPairWaitMs);
  connect(&FReleaseTimer, &QTimer::timeout, this, [this] { ApplyKeyStep(FKeyFilter.WaitOver()); });
  FPads.FOnPad = [this](int pad, TActionSet held) { TakePad(pad, held); };
}

void TInputRouter::KeyPress(const TKeyEvent& event) {
  if (TypeChat(event)) return;
  if (event.Key == Qt::Key_Tab) FTabHeld = true;
  ApplyKeyStep(FKeyFilter.Press(event.Key, event.Timestamp));
  // M is no rule's key; held down it toggles once.
  if (event.Key == Qt::Key_M && !event.AutoRepeat && FOnToggleSound) FOnToggleSound();
  const std::optional<TAction> action = ActionOfKey(event.Key, FKeys);
  if (action && IsHeldAction(*action)) FHolds.Press(TActionHolds::Keyboard, *action);
  if (action == TAction::Leave && FOnLeave) FOnLeave();
  // A key the game does not know still draws a frame, and the sound hears
  // what happened since the last look.
  FGame.TakeInput(action ? WithAction(FGame.Client().Held(), *action, true) : FGame.Client().Held());
  FFrames.Redraw();
  // A held key's repeat changes nothing its first press did not: its frame
  // stands in for the timer's nearest one. A new key's frame does not, so
  // that what the key does shows in the next frame at the latest.
  if (event.AutoRepeat) FFrames.DrewForRepeat();
}

void TInputRouter::KeyRelease(const TKeyEvent& event) {
  if (event.Key == Qt::Key_Tab && !event.AutoRepeat) {
    FTabHeld = false;
    FFrames.Redraw();
  }
  // Keys held while typing were let go of when it began.
  if (FChat.Open()) return;
  // Only the keys of held actions have a key-up to hold back.
  const std::optional<TAction> action = ActionOfKey(event.Key, FKeys);
  if (!action || !IsHeldAction(*action)) return;
  ApplyKeyStep(FKeyFilter.Release(event.Key, event.Timestamp, event.AutoRepeat));
}

void TInputRouter::NewGame() {
  FChat = TChatInput();
  FTabHeld = false;
}

void TInputRouter::Reset() {
  FReleaseTimer.stop();
  NewGame();
  FKeyFilter = TKeyRepeatFilter();
  FHolds = TActionHolds();
}

bool TInputRouter::TypeChat(const TKeyEvent& event) {
  // The chat opens only where a channel took the hello: elsewhere nobody would read it.
  if (!FChat.Open() && !FGame.Client().Match().Welcomed()) return false;
  const TChatStep step = FChat.Key(ChatKeyOf(event.Key, event.Text), event.Text.toStdString());
  if (!step.Taken) return false;
  if (step.Started) LetGoOfKeys();
  if (step.Send) FGame.Say(*step.Send);
  FFrames.Redraw();
  return true;
}

void TInputRouter::LetGoOfKeys() {
  FReleaseTimer.stop();
  FKeyFilter = TKeyRepeatFilter();
  FHolds.Hold(TActionHolds::Keyboard, {});
  // What a pad still holds goes on: only the keyboard types.
  const TActionSet held = FHolds.Held();
  for (const TAction action : AllActions)
    if (IsHeldAction(action) && !held[ActionIndex(action)]) TakeAction(action, false);
}

void TInputRouter::TakePad(int pad, TActionSet held) {
  const std::vector<TActionChange> changes = FHolds.Hold(pad, held);
  if (FPadsReachGame && !FPadsReachGame()) return;
  TakeActionChanges(changes);
}

void TInputRouter::TakeActionChanges(const std::vector<TActionChange>& changes) {
  for (const TActionChange& change : changes) {
    if (change.Down && change.Action == TAction::Leave && FOnLeave) FOnLeave();
    TakeAction(change.Action, change.Down);
    // A press draws its frame, as a key's does; a purchase is no sight.
    if (change.Down && change.Action != TAction::Buy) FFrames.Redraw();
  }
}

void TInputRouter::TakeAction(TAction action, bool down) {
  FGame.TakeInput(WithAction(FGame.Client().Held(), action, down));
}

void TInputRouter::ApplyKeyStep(const TKeyRepeatFilter::TStep& step) {
  if (step.Timer == TKeyRepeatFilter::TTimer::Start) FReleaseTimer.start();
  if (step.Timer == TKeyRepeatFilter::TTimer::Stop) FReleaseTimer.stop();
  if (!step.KeyUp) return;
  // Only held actions' keys were released into the filter; the lobby may have
  // rebound the key since.
  const std::optional<TAction> action = ActionOfKey(*step.KeyUp, FKeys);
  if (action && IsHeldAction(*action)) TakeActionChanges(FHolds.Release(TActionHolds::Keyboard, *action));
}
