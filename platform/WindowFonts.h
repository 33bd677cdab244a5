#pragma once
// The windows were laid out for narrow bitmap fonts; where those are missing,
// DejaVu Sans Condensed keeps every caption inside its control.
#include <QFont>
#include <QString>
#include <QStringList>

QFont WindowFont(const QString& family, int pixelHeight, bool bold = false);
