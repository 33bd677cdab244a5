/*
 * Lays out the match overlay (name tags, kill feed, chat, round banner, scoreboard, typing line
 * and notice) as a flat list of boxes and text lines in game pixels, then paints that list scaled
 * onto the presented picture. TLayout appends items in drawing order, so later items paint over
 * earlier ones. RowsOf then records which screen rows the items touch, merged into spans. Paint
 * maps game pixels to the painter's logical pixels and draws each item's fill, then its shadow,
 * then its text.
 */
#include "client/display/MatchOverlay.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>

#include "world/Geometry.h"

namespace {

// Where things go, game pixels. The gauges take x 650..770 of rows 0..30,
// so the feed starts under them.
constexpr double Edge = 6;         // from the picture's edges
constexpr double Pad = 4;          // text inside its box
constexpr double LineHeight = 15;  // a feed, chat or scoreboard line
constexpr double FeedTop = 36;
constexpr int FeedLines = 4;  // the newest shown when more come
constexpr double FeedNameWidth = 150;
// Chat stays put under the feed's room, full or not.
constexpr double ChatTop = FeedTop + FeedLines * LineHeight + Edge;
constexpr double ChatWidth = 300;
constexpr int ChatLinesPerMessage = 3;
constexpr int ChatLines = 8;  // in all; the oldest messages give way
constexpr double TypingWidth = 500;
constexpr double NoticeHeight = 12;
// Sits above the notice strip with a 2-pixel gap on each side; at a screen height of 600 it is 600
// - 6 - 12 - 2 - 15 - 2 = 563, so the 17-pixel box ends at 580 and the notice starts at 582.
constexpr double TypingTop = ScreenHeight - Edge - NoticeHeight - 2 - LineHeight - 2;

// The scoreboard: two team columns side by side.
constexpr double BoardLeft = 110;
constexpr double BoardWidth = 580;
constexpr double BoardTop = 110;
constexpr double BoardInset = 10;  // the board's edge to its text
constexpr double ColumnGap = 20;
// (580 - 2 * 10 - 20) / 2 = 270 pixels per team column.
constexpr double ColumnWidth = (BoardWidth - 2 * BoardInset - ColumnGap) / 2;
constexpr double HeaderHeight = 18;  // a team's name and score
constexpr double LabelHeight = 13;   // the columns' labels
constexpr double NameColumn = 138;   // then kills, deaths and ping, right-aligned
// (270 - 138) / 3 = 44 pixels for each of kills, deaths and ping.
constexpr double NumberColumn = (ColumnWidth - NameColumn) / 3;

// The round's end, in the middle.
constexpr double BannerWidth = 380;
constexpr double BannerHeight = 78;

const QColor TextInk(235, 235, 235);
const QColor DimInk(170, 170, 170);
const QColor OwnInk(255, 214, 64);    // the own tag, row and entries
const QColor TeamInk(150, 230, 150);  // team chat
const QColor TeamKillInk(255, 150, 90);
const QColor TagBox(0, 0, 0, 110);
const QColor OwnTagBox(0, 0, 0, 170);
const QColor OwnFeedBox(255, 214, 64, 200);  // own kills and deaths stand out
const QColor PanelBox(0, 0, 0, 120);         // chat, the line being typed
const QColor BoardBox(0, 0, 0, 215);
const QColor OwnRowBox(255, 255, 255, 40);
const QColor BannerBox(0, 0, 0, 170);
const QColor DarkInk(20, 20, 20);

int PixelHeight(TOverlayFont font) {
  switch (font) {
    case TOverlayFont::Tag:
      // Two pixels under the tag height, so the text fits inside the tag's box.
      return NameTagHeight - 2;
    case TOverlayFont::Line:
      return 11;
    case TOverlayFont::Bold:
      return 12;
    case TOverlayFont::Small:
      return 9;
    case TOverlayFont::Title:
      return 16;
  }
  // Reached only for a value outside the enum's listed kinds.
  return 11;
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Names are at most 16 characters, but wide ones are cut anyway so a box
// stays bounded.
QString NameWithin(const QFontMetricsF& metrics, const std::string& name, double width) {
  return metrics.elidedText(FromUtf8(name), Qt::ElideRight, width);
}

QString TagText(const std::string& name, bool own) {
  const QString shown = NameWithin(QFontMetricsF(OverlayFont(TOverlayFont::Tag)), name, 170);
  // NameTagWidth measures this same text, so a tag's box fits its own mark and its cut name.
  return own ? QStringLiteral("\u25BE ") + shown : shown;
}

QString TeamName(int team) {
  // Team 0 is the first name; any other value gets the second.
  return team == 0 ? TMatchOverlay::tr("Terrorists") : TMatchOverlay::tr("CounterTerrorists");
}

// `text` broken into lines of at most `width`, at most `most` of them, the
// last cut short with an ellipsis when more would follow.
QStringList Wrapped(const QString& text, const QFont& font, double width, int most) {
  QStringList lines;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() + 1 == most) {
      const QString rest = text.mid(line.textStart()).trimmed();
      lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
      break;
    }
    // Trimming drops the space left at a wrap point.
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

// The scene's parts as items, each part in its own place.
class TLayout {
 public:
  explicit TLayout(std::vector<TOverlayItem>& items) : FItems(items) {}

  void Tags(const std::vector<TNameTag>& tags) {
    for (const TNameTag& tag : tags) {
      FItems.push_back(TOverlayItem{QRectF(tag.Left, tag.Top, tag.Width, tag.Height), tag.Own ? OwnTagBox : TagBox,
                                    TagText(tag.Name, tag.Own), TOverlayFont::Tag, tag.Own ? OwnInk : TextInk,
                                    Qt::AlignCenter, false});
    }
  }

  void Feed(const std::vector<TFeedEntry>& feed) {
    if (feed.empty()) return;
    const QFontMetricsF metrics(OverlayFont(TOverlayFont::Line));
    // Only the newest FeedLines are kept: with 6 entries first is 2, and entries 2..5 are drawn at
    // y = 36, 51, 66 and 81.
    const std::size_t first = feed.size() > FeedLines ? feed.size() - FeedLines : 0;
    double top = FeedTop;
    for (std::size_t i = first; i < feed.size(); ++i, top += LineHeight) {
      const TFeedEntry& entry = feed[i];
      QString text = NameWithin(metrics, entry.Victim, FeedNameWidth);
      if (!entry.Killer.empty())
        text = NameWithin(metrics, entry.Killer, FeedNameWidth) + QStringLiteral(" \u25B8 ") + text;
      if (entry.TeamKill) text += QStringLiteral(" ") + TMatchOverlay::tr("(по своим)");
      const bool own = entry.OwnKill || entry.OwnDeath;
      // The box is as wide as the text plus padding and is right-aligned against the screen edge.
      const double width = std::ceil(metrics.horizontalAdvance(text)) + 2 * Pad;
      const QColor ink = own ? DarkInk : entry.TeamKill ? TeamKillInk : TextInk;
      // Own entries get a filled box and dark ink without a shadow; the others have no fill but a
      // shadow.
      FItems.push_back(TOverlayItem{QRectF(ScreenWidth - Edge - width, top, width, LineHeight - 1),
                                    own ? OwnFeedBox : QColor(Qt::transparent), text, TOverlayFont::Line, ink,
                                    Qt::AlignCenter, !own});
    }
  }

  void Chat(const std::vector<TChatEntry>& chat) {
    if (chat.empty()) return;
    const QFont font = OverlayFont(TOverlayFont::Line);
    struct TMessage {
      QStringList Lines;
      QColor Ink;
    };
    std::vector<TMessage> messages;  // newest first
    int lines = 0;
    // The newest as long as they fit; shown oldest first.
    for (auto it = chat.rbegin(); it != chat.rend(); ++it) {
      QString text = FromUtf8(it->From) + QStringLiteral(": ") + FromUtf8(it->Text);
      if (it->ToTeam) text = TMatchOverlay::tr("[команде]") + QStringLiteral(" ") + text;
      QStringList wrapped = Wrapped(text, font, ChatWidth - 2 * Pad, ChatLinesPerMessage);
      if (lines + wrapped.size() > ChatLines) break;
      lines += static_cast<int>(wrapped.size());
      // Team chat colour wins over the own colour.
      messages.push_back(TMessage{std::move(wrapped), it->ToTeam ? TeamInk : it->Own ? OwnInk : TextInk});
    }
    // No panel is drawn when nothing fit.
    if (lines == 0) return;
    const double left = ScreenWidth - Edge - ChatWidth;
    // The panel is lines * 15 + 4 tall, and the text starts Pad / 2 below its top.
    Box(QRectF(left, ChatTop, ChatWidth, lines * LineHeight + Pad), PanelBox);
    double top = ChatTop + Pad / 2;
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      for (const QString& line : it->Lines) {
        FItems.push_back(TOverlayItem{QRectF(left + Pad, top, ChatWidth - 2 * Pad, LineHeight), Qt::transparent, line,
                                      TOverlayFont::Line, it->Ink, Qt::AlignLeft | Qt::AlignVCenter});
        top += LineHeight;
      }
    }
  }

  void Banner(const TRoundBanner& banner) {
    const QRectF box((ScreenWidth - BannerWidth) / 2, (ScreenHeight - BannerHeight) / 2, BannerWidth, BannerHeight);
    Box(box, BannerBox);
    // Equal scores show a draw; otherwise the team with the higher score is named.
    const QString winner = banner.ScoreT == banner.ScoreCT
                               ? TMatchOverlay::tr("Ничья")
                               : TMatchOverlay::tr("Победа: %1").arg(TeamName(banner.ScoreT > banner.ScoreCT ? 0 : 1));
    const QString score = QStringLiteral("%1 : %2").arg(banner.ScoreT).arg(banner.ScoreCT);
    const QString next = TMatchOverlay::tr("Следующий раунд через %1 с").arg(banner.SecondsLeft);
    const double inside = BannerWidth - 2 * Pad;
    Line(QRectF(box.left() + Pad, box.top() + 4, inside, 24), winner, TOverlayFont::Title, OwnInk, Qt::AlignCenter);
    Line(QRectF(box.left() + Pad, box.top() + 28, inside, 24), score, TOverlayFont::Title, TextInk, Qt::AlignCenter);
    Line(QRectF(box.left() + Pad, box.top() + 54, inside, LineHeight), next, TOverlayFont::Line, DimInk,
         Qt::AlignCenter);
  }

  void Scoreboard(const TMatchScene& scene) {
    // Each team's rows, best first; rows without a team below both.
    std::array<std::vector<const TScoreRow*>, 3> teams;
    // At most MaxSlot rows are taken from the scene.
    const std::size_t count = std::min<std::size_t>(scene.Rows.size(), MaxSlot);
    for (std::size_t i = 0; i < count; ++i) {
      const TScoreRow& row = scene.Rows[i];
      // A row with no team, or a team other than 0 or 1, goes to the third bucket.
      const int team = row.Team && (*row.Team == 0 || *row.Team == 1) ? *row.Team : 2;
      teams[team].push_back(&row);
    }
    for (auto& rows : teams) {
      // More kills first, then fewer deaths; stable_sort keeps the scene order among equal rows.
      std::stable_sort(rows.begin(), rows.end(), [](const TScoreRow* a, const TScoreRow* b) {
        return a->Kills != b->Kills ? a->Kills > b->Kills : a->Deaths < b->Deaths;
      });
    }

    // The background goes in first so that it paints under the text; it is held by index, not
    // reference, because later push_backs can move the vector's elements.
    const std::size_t boxIndex = FItems.size();
    Box(QRectF(), BoardBox);  // sized when the rows are known
    double top = BoardTop + 6;
    QStringList limits;
    if (scene.ScoreLimit > 0) limits << TMatchOverlay::tr("Игра до %1 очков").arg(scene.ScoreLimit);
    if (scene.SecondsLeft) {
      // A negative count shows as 0:00; 125 seconds shows as 2:05.
      const int left = std::max(0, *scene.SecondsLeft);
      limits << TMatchOverlay::tr("Осталось %1:%2").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    }
    if (!limits.isEmpty()) {
      Line(QRectF(BoardLeft + BoardInset, top, BoardWidth - 2 * BoardInset, LineHeight),
           limits.join(QStringLiteral("    ")), TOverlayFont::Line, DimInk, Qt::AlignCenter);
      top += LineHeight + 4;
    }
    const int scores[2] = {scene.ScoreT, scene.ScoreCT};
    double bottom = top;
    for (int team = 0; team < 2; ++team) {
      const double left = BoardLeft + BoardInset + team * (ColumnWidth + ColumnGap);
      Line(QRectF(left, top, ColumnWidth, HeaderHeight), TeamName(team), TOverlayFont::Bold, TextInk,
           Qt::AlignLeft | Qt::AlignVCenter);
      // The score shares the header's rectangle, right-aligned against the team name.
      Line(QRectF(left, top, ColumnWidth, HeaderHeight), QString::number(scores[team]), TOverlayFont::Bold, TextInk,
           Qt::AlignRight | Qt::AlignVCenter);
      // The board reaches down to the longer of the two columns.
      bottom = std::max(bottom, Column(left, top + HeaderHeight, teams[team]));
    }
    if (!teams[2].empty()) {
      // Rows without a team go 6 pixels under the taller column, in the left column's place.
      const double left = BoardLeft + BoardInset, y = bottom + 6;
      Line(QRectF(left, y, ColumnWidth, HeaderHeight), TMatchOverlay::tr("Без команды"), TOverlayFont::Bold, DimInk,
           Qt::AlignLeft | Qt::AlignVCenter);
      bottom = Column(left, y + HeaderHeight, teams[2]);
    }
    // The board spans from BoardTop to 8 pixels below the last line drawn.
    FItems[boxIndex].Box = QRectF(BoardLeft, BoardTop, BoardWidth, bottom + 8 - BoardTop);
  }

  void Typing(const std::string& typed, bool toTeam) {
    const QFontMetricsF metrics(OverlayFont(TOverlayFont::Line));
    const QString prefix = toTeam ? TMatchOverlay::tr("Команде: ") : TMatchOverlay::tr("Всем: ");
    const double room = TypingWidth - 2 * Pad - metrics.horizontalAdvance(prefix);
    // The end stays in sight: that is where the caret is.
    const QString text = metrics.elidedText(FromUtf8(typed) + QStringLiteral("\u258F"), Qt::ElideLeft, room);
    Box(QRectF(Edge, TypingTop, TypingWidth, LineHeight + 2), PanelBox);
    FItems.push_back(TOverlayItem{QRectF(Edge + Pad, TypingTop, TypingWidth - 2 * Pad, LineHeight + 2), Qt::transparent,
                                  prefix + text, TOverlayFont::Line, TextInk, Qt::AlignLeft | Qt::AlignVCenter});
  }

  void Notice(const std::string& notice) {
    const QRectF box(Edge, ScreenHeight - Edge - NoticeHeight, ScreenWidth - 2 * Edge, NoticeHeight);
    const QString text =
        QFontMetricsF(OverlayFont(TOverlayFont::Small)).elidedText(FromUtf8(notice), Qt::ElideRight, box.width());
    FItems.push_back(
        TOverlayItem{box, Qt::transparent, text, TOverlayFont::Small, TextInk, Qt::AlignLeft | Qt::AlignVCenter, true});
  }

 private:
  void Box(const QRectF& box, const QColor& fill) {
    TOverlayItem item;
    item.Box = box;
    item.Fill = fill;
    FItems.push_back(item);
  }

  // A line of text, cut to its box.
  void Line(const QRectF& box, const QString& text, TOverlayFont font, const QColor& ink, Qt::Alignment align) {
    const QString shown = QFontMetricsF(OverlayFont(font)).elidedText(text, Qt::ElideRight, box.width());
    FItems.push_back(TOverlayItem{box, Qt::transparent, shown, font, ink, align});
  }

  // The columns' labels, then a line a row; returns the bottom.
  double Column(double left, double top, const std::vector<const TScoreRow*>& rows) {
    const QString labels[] = {TMatchOverlay::tr("Имя"), TMatchOverlay::tr("Уб."), TMatchOverlay::tr("См."),
                              TMatchOverlay::tr("Пинг")};
    Cells(left, top, LabelHeight, labels, TOverlayFont::Small, DimInk);
    top += LabelHeight;
    for (const TScoreRow* row : rows) {
      Row(left, top, *row);
      top += LineHeight;
    }
    return top;
  }

  void Row(double left, double top, const TScoreRow& row) {
    // The own row's highlight reaches 2 pixels past the column on each side.
    if (row.Own) Box(QRectF(left - 2, top, ColumnWidth + 4, LineHeight), OwnRowBox);
    const QString cells[] = {FromUtf8(row.Name), QString::number(row.Kills), QString::number(row.Deaths),
                             row.RttMs ? QString::number(*row.RttMs) : QStringLiteral("-")};
    Cells(left, top, LineHeight, cells, TOverlayFont::Line, row.Own ? OwnInk : TextInk);
  }

  // A name, then three numbers right-aligned in their columns.
  void Cells(double left, double top, double height, const QString (&cells)[4], TOverlayFont font, const QColor& ink) {
    Line(QRectF(left, top, NameColumn - Pad, height), cells[0], font, ink, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 1; i < 4; ++i) {
      Line(QRectF(left + NameColumn + (i - 1) * NumberColumn, top, NumberColumn, height), cells[i], font, ink,
           Qt::AlignRight | Qt::AlignVCenter);
    }
  }

  std::vector<TOverlayItem>& FItems;
};

// The rows the items cover, a row more on each side for antialiased edges
// and a shadow's offset, joined where they touch.
std::vector<TSpan> RowsOf(const std::vector<TOverlayItem>& items) {
  std::vector<TSpan> spans;
  for (const TOverlayItem& item : items) {
    // The rows run from floor(top) - 1 to ceil(bottom) + 2, exclusive, clamped to the screen: a
    // feed box from 36 to 50 gives [35, 52).
    const int first = std::max(0, static_cast<int>(std::floor(item.Box.top())) - 1);
    const int end = std::min(ScreenHeight, static_cast<int>(std::ceil(item.Box.bottom())) + 2);
    if (first < end) spans.push_back({first, end});
  }
  std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.First < b.First; });
  std::vector<TSpan> joined;
  for (const TSpan& span : spans) {
    // Spans that overlap or only touch (next First equal to End) are merged into one.
    if (!joined.empty() && span.First <= joined.back().End)
      joined.back().End = std::max(joined.back().End, span.End);
    else
      joined.push_back(span);
  }
  return joined;
}

}  // namespace

QFont OverlayFont(TOverlayFont kind) {
  QFont font;
  // The first family is used when present; the second is the fallback.
  font.setFamilies(QStringList{"DejaVu Sans Condensed", "DejaVu Sans"});
  font.setPixelSize(PixelHeight(kind));
  font.setBold(kind == TOverlayFont::Bold || kind == TOverlayFont::Title);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

int NameTagWidth(const std::string& name, bool own) {
  const QFontMetricsF metrics(OverlayFont(TOverlayFont::Tag));
  // Four pixels are added to the text's advance for the box's margin.
  return static_cast<int>(std::ceil(metrics.horizontalAdvance(TagText(name, own)))) + 4;
}

TMatchOverlay::TMatchOverlay(const TMatchScene& scene, const std::vector<TNameTag>& tags) {
  TLayout layout(FItems);
  layout.Tags(tags);
  layout.Feed(scene.Feed);
  layout.Chat(scene.Chat);
  // Items are added in this order, so the banner, scoreboard and typing line paint over the tags,
  // feed and chat.
  if (scene.Banner) layout.Banner(*scene.Banner);
  if (scene.ShowScoreboard) layout.Scoreboard(scene);
  if (scene.Typing) layout.Typing(*scene.Typing, scene.TypingToTeam);
  if (!scene.Notice.empty()) layout.Notice(scene.Notice);
  // This runs after every part is laid out, so the scoreboard's box already has its final size.
  FRows = RowsOf(FItems);
}

void TMatchOverlay::Paint(QPainter& painter, const TPresentLayout& layout) const {
  // Nothing is painted for an empty overlay or a picture with no area.
  if (FItems.empty() || layout.Width <= 0 || layout.Height <= 0) return;
  const QPaintDevice* device = painter.device();
  // A missing device or a non-positive ratio counts as 1.
  const double ratio = device && device->devicePixelRatio() > 0 ? device->devicePixelRatio() : 1.0;
  painter.save();
  // Game pixels onto the picture's place, in the painter's logical pixels.
  painter.translate(layout.X / ratio, layout.Y / ratio);
  // The layout is in device pixels, so dividing by the ratio gives logical pixels: a width of 1600
  // at ratio 2 scales by 1600 / (800 * 2) = 1.
  painter.scale(layout.Width / (ScreenWidth * ratio), layout.Height / (ScreenHeight * ratio));
  painter.setRenderHint(QPainter::TextAntialiasing);
  // A shadow about a device pixel down and right: half a game pixel to one.
  const double shadow = std::min(1.0, std::max(0.5, ScreenWidth / static_cast<double>(layout.Width)));
  // The font is rebuilt only when an item's kind differs from the previous one.
  TOverlayFont current = TOverlayFont::Line;
  painter.setFont(OverlayFont(current));
  for (const TOverlayItem& item : FItems) {
    // A fully transparent fill skips the fill call.
    if (item.Fill.alpha() > 0) painter.fillRect(item.Box, item.Fill);
    // Items that are only a box stop here.
    if (item.Text.isEmpty()) continue;
    if (item.Font != current) {
      current = item.Font;
      painter.setFont(OverlayFont(current));
    }
    const int flags = static_cast<int>(item.Align) | Qt::TextSingleLine;
    if (item.Shadow) {
      painter.setPen(QColor(0, 0, 0, 220));
      painter.drawText(item.Box.translated(shadow, shadow), flags, item.Text);
    }
    painter.setPen(item.Ink);
    painter.drawText(item.Box, flags, item.Text);
  }
  painter.restore();
}

void PaintMatchScene(QPainter& painter, const TMatchScene& scene, const std::vector<TNameTag>& tags,
                     const TPresentLayout& layout) {
  // A new overlay is built on each call, so the whole layout is worked out again for every paint.
  TMatchOverlay(scene, tags).Paint(painter, layout);
}
