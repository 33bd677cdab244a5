#pragma once
// The screen as a window shows it: the display's primary scaled to the
// window's size in device pixels, on black, repainting only what changed
// since the last present, with the match overlay painted over it. The Qt side
// of TPresentLayout, TPresentScaler and TPresentDamage; the window forwards
// its paint and resize events here.
#include <QImage>
#include <QRect>

#include <vector>

#include "client/display/Display.h"
#include "client/display/MatchOverlay.h"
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
  // The window's paintEvent: the picture 1:1 in device pixels, black margins,
  // the overlay over the picture.
  void Paint(const QPaintEvent& event);

  // The match scene painted over the picture from the next paint on, until
  // the next call; a scene with nothing to show paints nothing. When what
  // it paints changed, the rows it covered and covers are repainted.
  void SetOverlay(const TMatchScene& scene, const std::vector<TNameTag>& tags);
  void SetOverlay(TMatchOverlay overlay);
  const TMatchOverlay& Overlay() const { return FOverlay; }

private:
  bool Relayout();  // a new layout for a new window size or ratio; true if it changed
  // Device pixels as the window's logical pixels, rounded out.
  QRect LogicalRect(int x, int y, int width, int height) const;
  // The backing store's pixels when this paint writes them directly and
  // they take the scaler's pixels at FLayout; else null.
  QImage* BackingImage(QPainter& painter) const;
  // The primary, scaled, into `store` at FLayout: the rows `region` touches.
  // Returns the rows written, in the picture's device rows, ascending, apart.
  std::vector<TSpan> ScaleInto(QImage& store, const QRegion& region);
  // The overlay onto `store` at FLayout, on exactly the picture's device
  // rows `rows`, across the whole picture.
  void PaintOverlayOn(QImage& store, const std::vector<TSpan>& rows) const;
  // Game picture rows, across the whole picture, to be repainted.
  void UpdateRows(const std::vector<TSpan>& rows);

  QWidget& FWindow;
  const TDisplay& FDisplay;
  TScaleMode FScaleMode;
  TPresentLayout FLayout;   // where the picture goes, for the window's size and ratio
  double FLayoutRatio = 0;  // the device pixel ratio FLayout was made for; 0: none yet
  TPresentScaler FScaler;   // the primary's pixels to FLayout's size
  TPresentDamage FDamage;   // what changed on the primary since the last present
  QImage FShown;            // the picture at FLayout's size, when it cannot go straight to the window
  TMatchOverlay FOverlay;   // painted over the picture
  // What FOverlay was laid out from: an unchanged frame is not laid out again.
  bool FOverlayFromScene = false;
  TMatchScene FOverlayScene;
  std::vector<TNameTag> FOverlayTags;
  void ShowOverlay(TMatchOverlay overlay);
};
