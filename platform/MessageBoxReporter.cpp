/*
 * Shows errors in a critical box and messages in an information box, both titled with the
 * application's name and parented to FParent, which may be null.
 */
#include "platform/MessageBoxReporter.h"

#include <QApplication>
#include <QMessageBox>

void TMessageBoxReporter::ShowError(const std::string& utf8Message) {
  QMessageBox::critical(FParent, QApplication::applicationName(), QString::fromStdString(utf8Message));
}

void TMessageBoxReporter::ShowMessage(const std::string& utf8Text) {
  QMessageBox::information(FParent, QApplication::applicationName(), QString::fromStdString(utf8Text));
}
