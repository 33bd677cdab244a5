#pragma once
// The match scene over the game picture: the names over the soldiers, the
// kill feed, chat, the scoreboard, the round's end, the chat line being
// typed and the notice. Laid out once in game pixels (the 800x600 picture),
// then painted at the window's scale, so text is drawn at the window's own
// resolution rather than enlarged with the picture. Drawing only: nothing
// here goes back to the rules.
#include <QColor>
#include <QFont>
#include <QCoreApplication>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

#include "client/display/NameTags.h"
#include "client/display/PresentLayout.h"
#include "client/display/PresentScaler.h"
#include "gameclient/MatchScene.h"

class QPainter;

// The overlay's type sizes, each a pixel height in game pixels.
enum class TOverlayFont {
  Tag,    // the names over the soldiers
  Line,   // the feed, chat, the scoreboard's rows, the line being typed
  Bold,   // the scoreboard's team headers
  Small,  // the notice, the scoreboard's column labels
  Title,  // the round's end
};

// The font of each size, unhinted, so that a text measured at 1:1 takes the
// same share of its box painted at any scale.
QFont OverlayFont(TOverlayFont kind);

// One thing the overlay paints, in game pixels: a filled box, a line of
// text in its box, or both.
struct TOverlayItem {
  QRectF Box;
  QColor Fill = Qt::transparent;  // the box's colour; transparent: no box
  QString Text;                   // one line, already cut to fit the box; empty: none
  TOverlayFont Font = TOverlayFont::Line;
  QColor Ink;  // the text's colour
  Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
  bool Shadow = false;  // a dark copy under the text, for text straight on the map

  bool operator==(const TOverlayItem&) const = default;
};

// How wide a name tag is drawn, in game pixels: PlaceNameTags' widthOf.
// Needs a QGuiApplication, as all text measuring does.
int NameTagWidth(const std::string& name, bool own);

class TMatchOverlay {
  Q_DECLARE_TR_FUNCTIONS(TMatchOverlay)

 public:
  TMatchOverlay() = default;  // paints nothing
  // Lays the scene out; tags as PlaceNameTags placed them.
  TMatchOverlay(const TMatchScene& scene, const std::vector<TNameTag>& tags);

  bool Empty() const { return FItems.empty(); }
  // In painting order.
  const std::vector<TOverlayItem>& Items() const { return FItems; }
  // The picture rows its items cover, antialiased edges and shadows
  // included: ascending, apart, within 0..ScreenHeight.
  const std::vector<TSpan>& Rows() const { return FRows; }

  // Over the picture where `layout` puts it (device pixels). The painter
  // paints in its device's logical pixels, as a widget's painter does;
  // the device's pixel ratio converts.
  void Paint(QPainter& painter, const TPresentLayout& layout) const;

  bool operator==(const TMatchOverlay&) const = default;

 private:
  std::vector<TOverlayItem> FItems;
  std::vector<TSpan> FRows;
};

// Lays the scene out and paints it: for a painter with no presenter behind it.
void PaintMatchScene(QPainter& painter, const TMatchScene& scene, const std::vector<TNameTag>& tags,
                     const TPresentLayout& layout);
