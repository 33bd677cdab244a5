#include "resources/Logo.h"

#include <QImage>
#include <QtGlobal>

static void InitLogoResource() { Q_INIT_RESOURCE(logo); }

QPixmap DorvexLogo() {
  // Named here so that the linker keeps the embedded picture.
  InitLogoResource();
  // Cyan is the ground the logo is drawn on; the windows show through it.
  QImage logo = QImage(":/logo.png").convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < logo.height(); ++y)
    for (int x = 0; x < logo.width(); ++x)
      if ((logo.pixel(x, y) & 0xFFFFFF) == 0x00FFFF) logo.setPixel(x, y, 0);
  return QPixmap::fromImage(logo);
}
