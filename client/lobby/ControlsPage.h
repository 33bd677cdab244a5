#pragma once
// The Controls page, opened from the lobby: each action with its key. A
// click on an action's key, then a key press, gives it that key, unless the
// bindings refuse it (the reason shows on the page); "По умолчанию" restores
// the defaults; OK saves keys.txt and keeps the keys, Cancel forgets them.
#include <QDialog>

#include <array>
#include <filesystem>
#include <optional>

#include "client/input/KeyBindings.h"

class QLabel;
class QPushButton;

class TControlsPage : public QDialog {
  Q_OBJECT
public:
  // keys: the game's bindings, changed only by OK. file: keys.txt where it
  // goes (OwnFilePath); configDir: the client's config folder, made when the
  // file goes there.
  TControlsPage(TKeyBindings& keys, std::filesystem::path file, std::filesystem::path configDir,
                QWidget* parent = nullptr);

  // The action's name as the page shows it.
  static QString ActionName(TAction action);

  std::array<QPushButton*, ActionCount> FKeyButtons;  // each action's key; a click waits for a new one
  QLabel* FStatus;            // what to press, or why a key was refused, or why saving failed
  QPushButton* FResetButton;  // "По умолчанию"
  QPushButton* FOkButton;     // saves and closes
  QPushButton* FCancelButton;

  const TKeyBindings& Edited() const { return FEdited; }
  std::optional<TAction> Waiting() const { return FWaiting; }

  void accept() override;  // saves; stays open with the reason when saving fails

protected:
  // While an action waits for its key every key is that key's candidate:
  // none moves the focus or presses a button.
  bool event(QEvent* event) override;

private:
  void Wait(TAction action);
  void TakeKey(int qtKey);
  void StopWaiting();
  void ShowKeys();

  TKeyBindings& FKeys;
  TKeyBindings FEdited;
  std::filesystem::path FFile;
  std::filesystem::path FConfigDir;
  std::optional<TAction> FWaiting;
};
