#pragma once
// Qt's keys and the player's bindings: the default keys, the keys no action
// may take, the names shown on the Controls page, and a pressed key's
// meaning to the rules.
#include <QString>

#include <optional>

#include "client/input/KeyBindings.h"

// Left, Right, Up and Down run and climb, Space jumps, Enter fires, Escape
// leaves, B buys; T and Y (chat), Tab (scoreboard) and M (sound) are fixed.
TKeyBindings DefaultKeyBindings();

// A pressed Qt key as the bindings know it: the keypad's Enter is Enter;
// 0 for a key Qt does not know.
int BindingKeyOf(int qtKey);

// The action the key does under the bindings.
std::optional<TAction> ActionOfKey(int qtKey, const TKeyBindings& keys);

// The key's name as the player reads it ("Left", "Space", "B"); "нет" for
// none (0).
QString KeyName(int key);
