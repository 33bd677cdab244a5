#pragma once
// The Qt shell of the programs' languages: picks the language (--lang, else
// the system's locale), loads its translations and fills the plain catalogue
// (platform/Catalogue.h) from them. Made first in main, before the command
// line is read, so that --help and its errors come in that language too.
#include <QTranslator>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Language.h"

// Where dorvex_<code>.qm is looked for, in order: translations/ beside the
// program (the build's bin/), then the data folder beside an installed or
// unpacked program (../share/dorvex/translations), then the install prefix's.
std::vector<std::filesystem::path> TranslationFolders(const std::filesystem::path& executableDir);

class TTranslations {
public:
  // args: the command line without the program's name. A file found nowhere
  // is said in one line on `err`, prefixed with `program`; the texts then
  // stay as written.
  TTranslations(const std::vector<std::string>& args, const std::string& program, std::ostream& err);
  ~TTranslations();
  TTranslations(const TTranslations&) = delete;
  TTranslations& operator=(const TTranslations&) = delete;

  TLanguage Language() const { return FLanguage; }
  bool Loaded() const { return FLoaded; }
  // After the QCoreApplication is made: the windows' tr() speak it too.
  void Install();

private:
  TLanguage FLanguage;
  bool FLoaded = false;
  QTranslator FTranslator;
};
