/*
 * Builds a pixel-sized, optionally bold QFont for the requested family, with the two DejaVu
 * families as fallbacks.
 */
#include "platform/WindowFonts.h"

QFont WindowFont(const QString& family, int pixelHeight, bool bold) {
  QFont font;
  font.setFamilies(QStringList{family, "DejaVu Sans Condensed", "DejaVu Sans"});
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}
