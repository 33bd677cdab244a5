// artgen <repository root> [--preview <folder>]
// Writes game/images/*.bmp, client/resources/title1.png and resources/logo.png
// under the root; with --preview also 4x enlarged PNG copies to look at.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "artgen/Bmp.h"
#include "artgen/Pictures.h"
#include "artgen/Sheets.h"

int main(int argc, char** argv) {
  // Accepts either the root alone, or the root followed by exactly --preview and a folder;
  // anything else prints usage and exits with 2.
  if (argc != 2 && !(argc == 4 && QByteArray(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: artgen <repository root> [--preview <folder>]\n");
    return 2;
  }
  // Text needs the font system but never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Must exist before any font or QPainter text work done by the picture makers.
  QGuiApplication app(argc, argv);

  const QDir root(QString::fromLocal8Bit(argv[1]));
  // mkpath creates missing parents too; resources/icons has to exist before the icon PNGs are
  // saved.
  for (const char* sub : {"game/images", "client/resources", "resources", "resources/icons"})
    if (!root.mkpath(QString::fromUtf8(sub))) {
      std::fprintf(stderr, "artgen: cannot create %s\n", sub);
      return 1;
    }

  const QString family = LoadTextFont();
  // Built once and shared by the controls board and every icon size.
  const QImage warior = MakeWarior();
  struct TOut {
    QString Path;
    QImage Image;
  };
  const TOut outputs[] = {
      {QStringLiteral("game/images/warior.bmp"), warior},
      {QStringLiteral("game/images/anim.bmp"), MakeAnim()},
      {QStringLiteral("game/images/gauge.bmp"), MakeGauge()},
      {QStringLiteral("game/images/bullet.bmp"), MakeBullet()},
      {QStringLiteral("game/images/stone.bmp"), MakeStone()},
      {QStringLiteral("game/images/reclam.bmp"), MakeReclam(family, warior)},
      {QStringLiteral("client/resources/title1.png"), MakeTitle(family)},
      {QStringLiteral("resources/logo.png"), MakeLogo()},
      {QStringLiteral("resources/icons/16.png"), MakeIcon(warior, 16)},
      {QStringLiteral("resources/icons/32.png"), MakeIcon(warior, 32)},
      {QStringLiteral("resources/icons/48.png"), MakeIcon(warior, 48)},
      {QStringLiteral("resources/icons/64.png"), MakeIcon(warior, 64)},
      {QStringLiteral("resources/icons/128.png"), MakeIcon(warior, 128)},
      {QStringLiteral("resources/icons/256.png"), MakeIcon(warior, 256)},
  };
  // Written in list order; the first failure stops with exit code 1, and files already written
  // stay in place.
  for (const TOut& out : outputs) {
    const QString path = root.filePath(out.Path);
    // Icons keep their transparency; the other pictures are opaque.
    const QImage::Format format = out.Image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888;
    // .bmp paths go through the hand-written 24-bit writer, which takes only red, green and blue;
    // every other path is saved as PNG after the format conversion.
    const bool ok = path.endsWith(QStringLiteral(".bmp")) ? WriteBmp24(out.Image, path)
                                                           : out.Image.convertToFormat(format).save(path, "PNG");
    if (!ok) {
      std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }

  if (argc == 4) {
    const QDir preview(QString::fromLocal8Bit(argv[3]));
    preview.mkpath(QStringLiteral("."));
    for (const TOut& out : outputs) {
      // Pictures 800 or more pixels wide keep their size; smaller ones are enlarged 4x by nearest
      // neighbour so each pixel stays a sharp block.
      const int scale = out.Image.width() >= 800 ? 1 : 4;
      // completeBaseName drops only the last suffix, so warior.bmp previews as warior.png and
      // icons/16.png as 16.png.
      const QString name = QFileInfo(out.Path).completeBaseName() + QStringLiteral(".png");
      out.Image.scaled(out.Image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
          .save(preview.filePath(name), "PNG");
    }
  }
  return 0;
}
