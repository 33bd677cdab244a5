#include "resources/Logo.h"

#include <QFont>
#include <QPainter>

QPixmap DorvexLogo() {
  QPixmap logo(100, 20);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  QFont font("DejaVu Sans Mono");
  font.setPixelSize(18);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(40, 40, 40));
  p.drawText(QRect(1, 1, 100, 20), Qt::AlignCenter, "DORVEX");
  p.setPen(QColor(230, 180, 40));
  p.drawText(QRect(0, 0, 100, 20), Qt::AlignCenter, "DORVEX");
  return logo;
}
