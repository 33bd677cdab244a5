/*
 * Picks a language, searches a fixed list of folders for its compiled translation file, and routes
 * the plain catalogue through the loaded QTranslator once one is found. The constructor loads the
 * file and sets the catalogue. Install later adds the same translator to the running
 * QCoreApplication. The destructor undoes both, clearing the catalogue first.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

#include "platform/Catalogue.h"
#include "platform/GameData.h"

namespace fs = std::filesystem;

std::vector<fs::path> TranslationFolders(const fs::path& executableDir) {
  std::vector<fs::path> all;
  if (!executableDir.empty()) {
    all.push_back(executableDir / "translations");
    // lexically_normal turns "bin/../share/..." into a plain path, so the duplicate check below
    // can match it against the install prefix's folder when the two coincide.
    all.push_back((executableDir / ".." / "share" / "dorvex" / "translations").lexically_normal());
  }
  all.push_back(fs::path(DORVEX_INSTALLED_DATA_DIR) / "translations");
  std::vector<fs::path> unique;
  for (const fs::path& p : all)
    if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
  return unique;
}

TTranslations::TTranslations(const std::vector<std::string>& args, const std::string& program, std::ostream& err)
    : FLanguage(ChosenLanguage(args, QLocale::system().name().toStdString())) {
  const QString file = QStringLiteral("dorvex_%1.qm").arg(QString::fromLatin1(LanguageCode(FLanguage)));
  const std::vector<fs::path> folders = TranslationFolders(ExecutableDir());
  for (const fs::path& folder : folders) {
    if (FTranslator.load(file, QString::fromStdString(folder.string()))) {
      FLoaded = true;
      break;
    }
  }
  if (!FLoaded) {
    std::string places;
    // Joins every folder searched with ", " so the single error line names them all.
    for (const fs::path& folder : folders) places += (places.empty() ? "" : ", ") + folder.string();
    err << program << ": no " << file.toStdString() << " in " << places << "; the texts stay as written"
        << std::endl;
    return;
  }
  // The lambda captures this, so the catalogue depends on this object staying alive; the
  // destructor clears the catalogue before FTranslator is destroyed.
  SetCatalogue([this](const char* context, const char* text) {
    return FTranslator.translate(context, text).toStdString();
  });
}

TTranslations::~TTranslations() {
  SetCatalogue({});
  // The translator is removed only when it was loaded and an application instance still exists to
  // remove it from.
  if (FLoaded && QCoreApplication::instance()) QCoreApplication::removeTranslator(&FTranslator);
}

void TTranslations::Install() {
  if (FLoaded) QCoreApplication::installTranslator(&FTranslator);
}
