#pragma once
// The screen as a window shows it: the display's primary scaled to the
// window's size in device pixels, on black, repainting only what changed
// since the last present. The Qt side of TPresentLayout, TPresentScaler and
// TPresentDamage; the window forwards its paint and resize events here.
#include <QImage>
#include <QRect>

#include "client/display/Display.h"
#include "client/display/PresentDamage.h"
#include "client/display/PresentLayout.h"
#include "client/display/PresentScaler.h"

class QPaintEvent;
class QPainter;
class QRegion;
class QWidget;

class TWindowPresenter {
public:
  // Both must outlive the presenter.
  TWindowPresenter(QWidget& window, const TDisplay& display, TScaleMode mode);

  // Where the picture goes in the window, in device pixels.
  const TPresentLayout& Layout() const { return FLayout; }

  // A new picture reached the primary: asks the window to repaint what changed.
  void Present();
  // The window's resizeEvent: the picture laid out for the new size.
  void Resized();
  // The window's paintEvent: the picture 1:1 in device pixels, black margins.
  void Paint(const QPaintEvent& event);

private:
  bool Relayout();  // a new layout for a new window size or ratio; true if it changed
  // Device pixels as the window's logical pixels, rounded out.
  QRect LogicalRect(int x, int y, int width, int height) const;
  // The backing store's pixels when this paint writes them directly and
  // they take the scaler's pixels at FLayout; else null.
  QImage* BackingImage(QPainter& painter) const;
  // The primary, scaled, into `store` at FLayout: the rows `region` touches.
  void ScaleInto(QImage& store, const QRegion& region);

  QWidget& FWindow;
  const TDisplay& FDisplay;
  TScaleMode FScaleMode;
  TPresentLayout FLayout;   // where the picture goes, for the window's size and ratio
  double FLayoutRatio = 0;  // the device pixel ratio FLayout was made for; 0: none yet
  TPresentScaler FScaler;   // the primary's pixels to FLayout's size
  TPresentDamage FDamage;   // what changed on the primary since the last present
  QImage FShown;            // the picture at FLayout's size, when it cannot go straight to the window
};
