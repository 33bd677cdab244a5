#pragma once
// 24-bit uncompressed BMP, written byte by byte so the output never depends
// on an image library's choices.
#include <QImage>
#include <QString>

bool WriteBmp24(const QImage& image, const QString& path);
