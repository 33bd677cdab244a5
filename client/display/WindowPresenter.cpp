#include "client/display/WindowPresenter.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

TWindowPresenter::TWindowPresenter(QWidget& window, const TDisplay& display, TScaleMode mode)
    : FWindow(window), FDisplay(display), FScaleMode(mode) {}

void TWindowPresenter::Present() {
  if (Relayout()) {
    FDamage.Forget();
    FWindow.update();
  }
  // Only what changed since the last present is painted and sent to the screen.
  const TDisplay& d = FDisplay;
  for (const TDamageBand& band : FDamage.Update(d.PrimaryPixels(), d.PrimaryWidth(), d.PrimaryHeight())) {
    const TSpan columns = FScaler.TargetColumns(band.Left, band.Right);
    const TSpan rows = FScaler.TargetRows(band.First, band.End);
    FWindow.update(LogicalRect(FLayout.X + columns.First, FLayout.Y + rows.First, columns.End - columns.First,
                               rows.End - rows.First));
  }
}

void TWindowPresenter::Resized() {
  if (Relayout()) FWindow.update();
}

bool TWindowPresenter::Relayout() {
  const double ratio = FWindow.devicePixelRatio();
  const TPresentLayout layout =
      ChoosePresentLayout(FWindow.width(), FWindow.height(), ratio, ScreenWidth, ScreenHeight, FScaleMode);
  if (layout == FLayout && ratio == FLayoutRatio) return false;
  FLayout = layout;
  FLayoutRatio = ratio;
  FScaler.SetSizes(ScreenWidth, ScreenHeight, layout.Width, layout.Height);
  FShown = QImage();
  return true;
}

QRect TWindowPresenter::LogicalRect(int x, int y, int width, int height) const {
  const double ratio = FLayoutRatio > 0 ? FLayoutRatio : 1.0;
  return QRectF(x / ratio, y / ratio, width / ratio, height / ratio).toAlignedRect();
}

QImage* TWindowPresenter::BackingImage(QPainter& painter) const {
  // Only a window's own paint lands at (0, 0) of the backing store; a grab
  // or a render paints elsewhere.
  QBackingStore* backing = FWindow.backingStore();
  if (!FWindow.isWindow() || !backing || painter.paintEngine()->paintDevice() != backing->paintDevice())
    return nullptr;
  QPaintDevice* device = backing->paintDevice();
  if (device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  // The scaler writes 0xFFRRGGBB: RGB32, and premultiplied ARGB32 when opaque.
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return nullptr;
  if (image->devicePixelRatio() != FLayoutRatio || image->width() < FLayout.X + FLayout.Width ||
      image->height() < FLayout.Y + FLayout.Height)
    return nullptr;
  return image;
}

void TWindowPresenter::ScaleInto(QImage& store, const QRegion& region) {
  // Whole picture rows, those the region touches, each once.
  std::vector<std::pair<int, int>> rows;
  for (const QRect& r : region) {
    rows.emplace_back(int(std::floor(r.top() * FLayoutRatio)) - FLayout.Y,
                      int(std::ceil((r.bottom() + 1) * FLayoutRatio)) - FLayout.Y);
  }
  std::sort(rows.begin(), rows.end());
  auto* topLeft = reinterpret_cast<uint32_t*>(store.scanLine(FLayout.Y)) + FLayout.X;
  const std::ptrdiff_t stride = store.bytesPerLine() / 4;
  int done = 0;
  for (const auto& [first, end] : rows) {
    if (end <= done) continue;
    FScaler.Scale(FDisplay.PrimaryPixels(), FDisplay.PrimaryWidth(), topLeft, stride, std::max(first, done), end);
    done = end;
  }
}

void TWindowPresenter::Paint(const QPaintEvent& event) {
  // A new ratio (the window moved to another screen) comes without a resize.
  if (Relayout()) FWindow.update();
  QPainter painter(&FWindow);
  const uint16_t* pixels = FDisplay.PrimaryPixels();
  if (!pixels || FLayout.Width == 0 || FDisplay.PrimaryWidth() != FScaler.SourceWidth() ||
      FDisplay.PrimaryHeight() != FScaler.SourceHeight()) {
    painter.fillRect(event.rect(), Qt::black);
    return;
  }
  // Black only outside the picture. With a fractional ratio the logical
  // margins are taken up to the picture's inner pixel edge; the picture,
  // drawn after them, covers what they overlap.
  const double ratio = FLayoutRatio;
  const QRect inner(QPoint(int(std::ceil(FLayout.X / ratio)), int(std::ceil(FLayout.Y / ratio))),
                    QPoint(int(std::floor((FLayout.X + FLayout.Width) / ratio)) - 1,
                           int(std::floor((FLayout.Y + FLayout.Height) / ratio)) - 1));
  for (const QRect& margin : event.region().subtracted(QRegion(inner))) painter.fillRect(margin, Qt::black);
  if (QImage* store = BackingImage(painter)) {
    // The frame goes straight into the window's pixels, in device pixels:
    // one pass, where a picture of our own would cost Qt a second copy.
    ScaleInto(*store, event.region());
    return;
  }
  // Anywhere else (a grab, another kind of backing store): through a
  // picture of our own at the same size, which Qt paints 1:1.
  if (FShown.isNull()) {
    FShown = QImage(FLayout.Width, FLayout.Height, QImage::Format_RGB32);
    FShown.setDevicePixelRatio(ratio);
  }
  FScaler.Scale(pixels, FDisplay.PrimaryWidth(), reinterpret_cast<uint32_t*>(FShown.bits()),
                FShown.bytesPerLine() / 4);
  painter.drawImage(QPointF(FLayout.X / ratio, FLayout.Y / ratio), FShown);
}
