#include "client/ConfigFolder.h"

#include <QStandardPaths>

// Appends "dorvex" to Qt's writable generic config location, or returns an empty path when Qt
// names none.
std::filesystem::path ClientConfigDir() {
  const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (location.isEmpty()) return {};
  return std::filesystem::path(location.toStdString()) / "dorvex";
}
