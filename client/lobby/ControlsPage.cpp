/*
 * A modal dialog that edits a copy of the game's key bindings and hands it back only after a
 * successful save. The constructor builds one name label and one key button per action, in
 * ActionIndex order, plus the reset, OK and cancel buttons. A key button's click calls Wait, which
 * stores the action in FWaiting and grabs the keyboard. While FWaiting is set, event sends the
 * next key press that is not a repeat to TakeKey, which asks FEdited.Rebind and reports the
 * outcome; StopWaiting then releases the keyboard. accept saves FEdited before copying it over the
 * caller's bindings.
 */
#include "client/lobby/ControlsPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "client/KeyMap.h"
#include "client/input/KeyFile.h"

TControlsPage::TControlsPage(TKeyBindings& keys, std::filesystem::path file, std::filesystem::path configDir,
                             QWidget* parent)
    : QDialog(parent), FKeys(keys), FEdited(keys), FFile(std::move(file)), FConfigDir(std::move(configDir)) {
  setWindowTitle(tr("Управление"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (const TAction action : AllActions) {
    // The grid row is the action's ActionIndex, so the row, FKeyButtons' slot and the key table's
    // slot all match for each action.
    const int row = ActionIndex(action);
    grid->addWidget(new QLabel(ActionName(action), this), row, 0);
    QPushButton* button = new QPushButton(this);
    // The keys go to the page, not to a focused button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // The lambda captures the action by value, so each button waits for its own action.
    connect(button, &QPushButton::clicked, this, [this, action] { Wait(action); });
    FKeyButtons[row] = button;
    grid->addWidget(button, row, 1);
  }
  layout->addLayout(grid);

  auto* fixed = new QLabel(tr("Не меняются: T и Y — чат, Tab — счёт, M — звук."), this);
  fixed->setWordWrap(true);
  layout->addWidget(fixed);
  auto* pad = new QLabel(tr("Геймпад: крестовина и левый стик — бег и лестницы, A — прыжок, "
                            "правый курок — огонь, X — патроны."),
                         this);
  pad->setWordWrap(true);
  layout->addWidget(pad);
  FStatus = new QLabel(tr("Нажмите на клавишу действия, затем новую клавишу."), this);
  FStatus->setWordWrap(true);
  layout->addWidget(FStatus);

  auto* buttons = new QHBoxLayout;
  FResetButton = new QPushButton(tr("По умолчанию"), this);
  FOkButton = new QPushButton(tr("OK"), this);
  FCancelButton = new QPushButton(tr("Отмена"), this);
  // Same as the key buttons: no focus and no auto-default, so a key pressed while waiting is never
  // taken as a click on one of them.
  for (QPushButton* button : {FResetButton, FOkButton, FCancelButton}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(FResetButton, &QPushButton::clicked, this, [this] {
    // Any wait ends first, so the keyboard is released and the waiting button shows a key name
    // again.
    StopWaiting();
    FEdited.Reset();
    ShowKeys();
  });
  connect(FOkButton, &QPushButton::clicked, this, &TControlsPage::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &TControlsPage::reject);
  // The page takes the focus itself because no button can; Wait gives it back to the page before
  // grabbing the keyboard.
  setFocusPolicy(Qt::StrongFocus);
  ShowKeys();
}

QString TControlsPage::ActionName(TAction action) {
  switch (action) {
    case TAction::Left: return tr("Влево");
    case TAction::Right: return tr("Вправо");
    case TAction::Up: return tr("Вверх");
    case TAction::Down: return tr("Вниз");
    case TAction::Jump: return tr("Прыжок");
    case TAction::Fire: return tr("Огонь");
    case TAction::Leave: return tr("Выйти из игры");
    case TAction::Buy: return tr("Купить патроны");
  }
  return {};
}

void TControlsPage::ShowKeys() {
  for (const TAction action : AllActions) {
    QPushButton* button = FKeyButtons[ActionIndex(action)];
    button->setText(FWaiting == action ? tr("Нажмите клавишу…") : KeyName(FEdited.KeyOf(action)));
  }
}

void TControlsPage::Wait(TAction action) {
  // A click on another key button while waiting moves the wait to that action, and the keyboard
  // grab is simply taken again.
  FWaiting = action;
  FStatus->setText(tr("Нажмите новую клавишу для действия «%1».").arg(ActionName(action)));
  ShowKeys();
  setFocus();
  // A window manager may hand the keys elsewhere; while waiting they are the page's.
  grabKeyboard();
}

void TControlsPage::StopWaiting() {
  // Returns at once when nothing waits, so Reset, accept and TakeKey can each call it without
  // releasing a grab the page never took.
  if (!FWaiting) return;
  FWaiting.reset();
  releaseKeyboard();
  ShowKeys();
}

void TControlsPage::TakeKey(int qtKey) {
  // Reached only from event while FWaiting holds an action; the action is read here because
  // StopWaiting below clears it.
  const TAction action = *FWaiting;
  const int key = BindingKeyOf(qtKey);
  const std::optional<TRebindRefusal> refusal = FEdited.Rebind(action, key);
  // The wait ends whatever Rebind decided: after a refusal the old key stays and the player must
  // click again.
  StopWaiting();
  if (!refusal) {
    FStatus->setText(tr("«%1»: %2.").arg(ActionName(action), KeyName(FEdited.KeyOf(action))));
    return;
  }
  switch (refusal->Kind) {
    case TRefusalKind::NoKey: FStatus->setText(tr("Эту клавишу нельзя назначить.")); break;
    case TRefusalKind::Fixed:
      FStatus->setText(tr("%1 не назначается: T и Y — чат, Tab — счёт, M — звук.").arg(KeyName(key)));
      break;
    case TRefusalKind::Taken:
      // For Taken, Holder names the action that already has the key, and ActionName shows it on
      // the page.
      FStatus->setText(tr("%1 уже занята: «%2».").arg(KeyName(key), ActionName(refusal->Holder)));
      break;
  }
}

bool TControlsPage::event(QEvent* event) {
  // Accepting ShortcutOverride stops a shortcut from claiming the key, so Qt delivers it as a
  // plain KeyPress.
  if (FWaiting && event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (FWaiting && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Repeats are dropped, so a held key counts once. Every press while waiting returns true
    // without reaching QDialog, so Escape is taken as a key instead of closing the page.
    if (!key->isAutoRepeat()) TakeKey(key->key());
    return true;
  }
  return QDialog::event(event);
}

void TControlsPage::accept() {
  StopWaiting();
  std::string error;
  // The save comes before FKeys is touched: on failure the dialog stays open with the reason and
  // the game's keys stay as they were.
  if (!SaveKeyFile(FEdited, FFile, FConfigDir, &error)) {
    FStatus->setText(tr("Клавиши не сохранены: %1").arg(QString::fromStdString(error)));
    return;
  }
  // The whole edited table replaces the caller's bindings, and only then does the dialog close as
  // accepted.
  FKeys = FEdited;
  QDialog::accept();
}
