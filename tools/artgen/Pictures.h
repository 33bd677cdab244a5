#pragma once
// The title pictures and the logo. These carry text, so they are checked for
// size only; the sheets are the byte-exact part of the art.
#include <QImage>
#include <QString>

// Registers the DejaVu fonts; returns the family to draw text with.
QString LoadTextFont();

// size x size, transparent around the first soldier of the sheet: the
// programs' icon (window and desktop entry).
QImage MakeIcon(const QImage& warior, int size);
QImage MakeLogo();                               // 100x20 on the key colour
QImage MakeTitle(const QString& family);         // 800x600, title picture 1
QImage MakeReclam(const QString& family, const QImage& warior);  // title picture 2
