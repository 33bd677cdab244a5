#pragma once
// Errors and messages in modal message boxes, for the programs' windows.
#include <QString>

#include "platform/Reporter.h"

class QWidget;

class TMessageBoxReporter : public TErrorReporter {
public:
  explicit TMessageBoxReporter(QWidget* parent = nullptr) : FParent(parent) {}
  void SetParent(QWidget* parent) { FParent = parent; }
  void ShowError(const std::string& utf8Message) override;
  void ShowMessage(const std::string& utf8Text) override;

private:
  QWidget* FParent;
};
