#pragma once
// A game window's folder for a test: a temporary working directory with
// sprite sheets of one colour each and an open map, the player's config
// folder inside it (never the real one), and the old working directory back
// when it goes.
#include <QString>
#include <QTemporaryDir>

class TGameFolder {
public:
  TGameFolder();
  ~TGameFolder();
  TGameFolder(const TGameFolder&) = delete;
  TGameFolder& operator=(const TGameFolder&) = delete;

  bool Valid() const { return FDir.isValid(); }
  QString Path() const { return FDir.path(); }
  QString FilePath(const QString& name) const { return FDir.filePath(name); }

private:
  QTemporaryDir FDir;
};
