/*
 * Builds the default bindings and turns Qt key codes into the bindings' keys, actions and shown
 * names. ActionOfKey runs every key through BindingKeyOf first, so the keypad's Enter fires like
 * Return.
 */
#include "client/KeyMap.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <Qt>

TKeyBindings DefaultKeyBindings() {
  TKeyTable defaults{};
  defaults[ActionIndex(TAction::Left)] = Qt::Key_Left;
  defaults[ActionIndex(TAction::Right)] = Qt::Key_Right;
  defaults[ActionIndex(TAction::Up)] = Qt::Key_Up;
  defaults[ActionIndex(TAction::Down)] = Qt::Key_Down;
  defaults[ActionIndex(TAction::Jump)] = Qt::Key_Space;
  defaults[ActionIndex(TAction::Fire)] = Qt::Key_Return;
  defaults[ActionIndex(TAction::Leave)] = Qt::Key_Escape;
  defaults[ActionIndex(TAction::Buy)] = Qt::Key_B;
  return TKeyBindings(defaults, {Qt::Key_T, Qt::Key_Y, Qt::Key_Tab, Qt::Key_M});
}

int BindingKeyOf(int qtKey) {
  if (qtKey == Qt::Key_Enter) return Qt::Key_Return;
  if (qtKey == Qt::Key_unknown) return 0;
  return qtKey;
}

std::optional<TAction> ActionOfKey(int qtKey, const TKeyBindings& keys) { return keys.ActionOf(BindingKeyOf(qtKey)); }

// Zero and negative codes name no key. A positive code is named by Qt in the platform's own
// wording.
QString KeyName(int key) {
  return key > 0 ? QKeySequence(key).toString(QKeySequence::NativeText) : QCoreApplication::translate("KeyMap", "нет");
}
