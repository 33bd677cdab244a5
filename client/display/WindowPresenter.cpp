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

std::vector<TSpan> TWindowPresenter::ScaleInto(QImage& store, const QRegion& region) {
  // Whole picture rows, those the region touches, each once.
  std::vector<std::pair<int, int>> rows;
  for (const QRect& r : region) {
    rows.emplace_back(int(std::floor(r.top() * FLayoutRatio)) - FLayout.Y,
                      int(std::ceil((r.bottom() + 1) * FLayoutRatio)) - FLayout.Y);
  }
  std::sort(rows.begin(), rows.end());
  auto* topLeft = reinterpret_cast<uint32_t*>(store.scanLine(FLayout.Y)) + FLayout.X;
  const std::ptrdiff_t stride = store.bytesPerLine() / 4;
  std::vector<TSpan> written;
  int done = 0;
  for (const auto& [first, end] : rows) {
    if (end <= done) continue;
    const int from = std::max(first, done);
    FScaler.Scale(FDisplay.PrimaryPixels(), FDisplay.PrimaryWidth(), topLeft, stride, from, end);
    done = end;
    // As Scale clamps them.
    const TSpan span{std::clamp(from, 0, FLayout.Height), std::clamp(end, 0, FLayout.Height)};
    if (span.First >= span.End) continue;
    if (!written.empty() && written.back().End == span.First)
      written.back().End = span.End;
    else
      written.push_back(span);
  }
  return written;
}

void TWindowPresenter::PaintOverlayOn(QImage& store, const std::vector<TSpan>& rows) const {
  // Scaling rewrote these rows whole, so the overlay goes on them whole too,
  // whatever part of them the window asked for and however the window's
  // clip rounds it; the rows the overlay does not touch are left alone.
  QRegion clip;
  for (const TSpan& span : rows) {
    for (const TSpan& covered : FOverlay.Rows()) {
      const TSpan device = FScaler.TargetRows(covered.First, covered.End);
      const int first = std::max(span.First, device.First), end = std::min(span.End, device.End);
      if (first < end) clip += QRect(FLayout.X, FLayout.Y + first, FLayout.Width, end - first);
    }
  }
  if (clip.isEmpty()) return;
  // Another image over the same pixels, in device pixels, so the window's
  // own painter and its clip stay out of it.
  QImage pixels(store.bits(), store.width(), store.height(), store.bytesPerLine(), store.format());
  QPainter painter(&pixels);
  painter.setClipRegion(clip);
  FOverlay.Paint(painter, FLayout);
}

void TWindowPresenter::SetOverlay(const TMatchScene& scene, const std::vector<TNameTag>& tags) {
  if (FOverlayFromScene && scene == FOverlayScene && tags == FOverlayTags) return;
  FOverlayFromScene = true;
  FOverlayScene = scene;
  FOverlayTags = tags;
  ShowOverlay(TMatchOverlay(scene, tags));
}

void TWindowPresenter::SetOverlay(TMatchOverlay overlay) {
  FOverlayFromScene = false;
  ShowOverlay(std::move(overlay));
}

void TWindowPresenter::ShowOverlay(TMatchOverlay overlay) {
  if (overlay == FOverlay) return;
  // What it covered shows the picture again; what it covers now shows it.
  UpdateRows(FOverlay.Rows());
  UpdateRows(overlay.Rows());
  FOverlay = std::move(overlay);
}

void TWindowPresenter::UpdateRows(const std::vector<TSpan>& rows) {
  if (FLayout.Width == 0) return;
  for (const TSpan& span : rows) {
    const TSpan device = FScaler.TargetRows(span.First, span.End);
    if (device.First < device.End)
      FWindow.update(LogicalRect(FLayout.X, FLayout.Y + device.First, FLayout.Width, device.End - device.First));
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
    const std::vector<TSpan> written = ScaleInto(*store, event.region());
    if (!FOverlay.Empty()) PaintOverlayOn(*store, written);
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
  if (!FOverlay.Empty()) {
    QPainter onPicture(&FShown);
    TPresentLayout picture = FLayout;
    picture.X = picture.Y = 0;
    FOverlay.Paint(onPicture, picture);
  }
  painter.drawImage(QPointF(FLayout.X / ratio, FLayout.Y / ratio), FShown);
}
