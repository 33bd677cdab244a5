// The match overlay: where its parts go and what they say, painted on
// images at several scales, and over a real window's present path, where a
// partial repaint must leave the very picture a full repaint paints. CTest
// runs this program at a device pixel ratio of 1 and again at 1.5.
#include <QBackingStore>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "client/display/Color.h"
#include "client/display/MatchOverlay.h"
#include "client/display/PresentScaler.h"
#include "client/display/WindowPresenter.h"

namespace {

const QColor Ground(90, 90, 90);

// The scene painted on a grey window of the given size, the picture fitted.
QImage Painted(const TMatchScene& scene, const std::vector<TNameTag>& tags, QSize window) {
  QImage image(window, QImage::Format_RGB32);
  image.fill(Ground);
  QPainter painter(&image);
  PaintMatchScene(painter, scene, tags,
                  ChoosePresentLayout(window.width(), window.height(), 1, ScreenWidth, ScreenHeight, TScaleMode::Fit));
  return image;
}

// The smallest rectangle around every pixel that differs from the ground.
QRect Inked(const QImage& image, const QRect& within) {
  QRect box;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (image.pixelColor(x, y) != Ground) box |= QRect(x, y, 1, 1);
  return box;
}

int CountPixels(const QImage& image, const QRect& within, const std::function<bool(QColor)>& test) {
  int count = 0;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x) count += test(image.pixelColor(x, y)) ? 1 : 0;
  return count;
}

bool Yellow(QColor c) { return c.red() > 200 && c.green() > 160 && c.blue() < 110; }
bool LightGrey(QColor c) { return c.red() > 180 && std::abs(c.red() - c.blue()) < 20; }

const TOverlayItem* ItemSaying(const TMatchOverlay& overlay, const QString& text) {
  for (const TOverlayItem& item : overlay.Items())
    if (item.Text == text) return &item;
  return nullptr;
}

TMatchScene FeedScene() {
  TMatchScene scene;
  scene.Feed = {TFeedEntry{"Anna", "Boris", false, false, false}, TFeedEntry{"", "Олег", false, true, false},
                TFeedEntry{"Boris", "Carl", false, false, true}};
  return scene;
}

TScoreRow Row(int slot, const char* name, std::optional<int> team, int kills, bool own = false) {
  TScoreRow row;
  row.Slot = slot;
  row.Name = name;
  row.Team = team;
  row.Kills = kills;
  row.Deaths = slot;
  row.RttMs = slot == 3 ? std::nullopt : std::optional<int>(20 + slot);
  row.Own = own;
  return row;
}

// A window that hands its paint and resize events to a presenter, and
// remembers what each paint covered.
class TPresentedWindow : public QWidget {
 public:
  TDisplay Display;
  TWindowPresenter Presenter{*this, Display, TScaleMode::Fit};
  QRegion Painted;

  TPresentedWindow() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Display.OpenDevice();
    Display.CreatePrimary();
    TSurface& primary = *Display.FDDSPrimary;
    for (int y = 0; y < primary.FHeight; ++y)
      for (int x = 0; x < primary.FWidth; ++x)
        primary.At(x, y) = static_cast<uint16_t>(x * 0x9E37 + y * 0x79B9 + (x ^ y));
    Display.FOnPresent = [this] { Presenter.Present(); };
  }

  // What reached the backing store, in device pixels, once pending paints are done.
  QImage Screen() {
    QCoreApplication::processEvents();
    QPaintDevice* device = backingStore()->paintDevice();
    if (device->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    Painted += event->region();
    Presenter.Paint(*event);
  }
  void resizeEvent(QResizeEvent*) override { Presenter.Resized(); }
};

// The first device pixel where `image` is not the primary scaled, inside
// the layout; empty when there is none.
QString NotThePicture(const QImage& image, const TPresentLayout& l, const TSurface& primary) {
  for (int y = l.Y; y < l.Y + l.Height; ++y) {
    for (int x = l.X; x < l.X + l.Width; ++x) {
      const TColorRef c = Rgb565ToColorRef(primary.At(NearestSource(x - l.X, l.Width, primary.FWidth),
                                                      NearestSource(y - l.Y, l.Height, primary.FHeight)));
      const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      if (image.pixel(x, y) != want) return QString("pixel %1,%2").arg(x).arg(y);
    }
  }
  return {};
}

QString FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return QString("pixel %1,%2").arg(x).arg(y);
  return {};
}

}  // namespace

class MatchOverlayTest : public QObject {
  Q_OBJECT

 private slots:
  // The feed is in the picture's top-right corner under the gauges, scaled
  // with the picture, and nothing else is painted.
  void theFeedIsInTheTopRightCorner_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("twice, with side margins") << QSize(1800, 1200);
    QTest::newRow("shrunk") << QSize(640, 480);
  }
  void theFeedIsInTheTopRightCorner() {
    QFETCH(QSize, window);
    const TPresentLayout l =
        ChoosePresentLayout(window.width(), window.height(), 1, ScreenWidth, ScreenHeight, TScaleMode::Fit);
    const double scale = l.Width / double(ScreenWidth);
    const QImage image = Painted(FeedScene(), {}, window);
    const QRect ink = Inked(image, image.rect());
    QVERIFY(!ink.isEmpty());
    // Right-aligned 6 game pixels in from the picture's edge, from row 36.
    QVERIFY2(std::abs(ink.right() + 1 - (l.X + l.Width - 6 * scale)) <= 2 * scale + 1,
             qPrintable(QString("right edge %1").arg(ink.right())));
    QVERIFY(std::abs(ink.top() - (l.Y + 36 * scale)) <= 2 * scale + 1);
    QVERIFY(ink.bottom() < l.Y + 100 * scale);
    QVERIFY(ink.left() > l.X + 400 * scale);
    // Three lines, the middle one (the local player's death) on a box.
    QVERIFY(CountPixels(image, ink, Yellow) > 100 * scale * scale);
  }

  void theOwnTagIsMarkedInItsOwnColour() {
    const std::vector<TNameTag> tags = {TNameTag{1, "Anna", true, 100, 100, NameTagWidth("Anna", true), 12},
                                        TNameTag{2, "Anna", false, 300, 100, NameTagWidth("Anna", false), 12}};
    QVERIFY(tags[0].Width > tags[1].Width);  // the mark takes room
    const QImage image = Painted(TMatchScene{}, tags, QSize(1600, 1200));
    const QRect own(200, 200, 2 * tags[0].Width, 24), other(600, 200, 2 * tags[1].Width, 24);
    QVERIFY(CountPixels(image, own, Yellow) > 40);
    QCOMPARE(CountPixels(image, other, Yellow), 0);
    QVERIFY(CountPixels(image, other, LightGrey) > 40);
    // Nothing outside the two tags.
    QCOMPARE(Inked(image, image.rect()), own | other);
  }

  // Tab held: Terrorists on the left, CounterTerrorists on the right, each
  // best first with its score, players without a team below both.
  void theScoreboardHasTwoTeamColumns() {
    TMatchScene scene;
    scene.ShowScoreboard = true;
    scene.Rows = {Row(1, "Anna", 0, 3), Row(2, "Boris", 1, 5, true), Row(3, "Carl", 0, 7), Row(4, "Dana", {}, 0)};
    scene.ScoreT = 10;
    scene.ScoreCT = 5;
    scene.ScoreLimit = 30;
    scene.SecondsLeft = 125;
    const TMatchOverlay overlay(scene, {});
    const auto at = [&](const char* text) {
      const TOverlayItem* item = ItemSaying(overlay, QString::fromUtf8(text));
      return item ? item->Box : QRectF();
    };
    const QRectF anna = at("Anna"), boris = at("Boris"), carl = at("Carl"), dana = at("Dana");
    QVERIFY(!anna.isNull() && !boris.isNull() && !carl.isNull() && !dana.isNull());
    QVERIFY(carl.right() < 400 && anna.right() < 400 && boris.left() > 400);
    QVERIFY(carl.top() < anna.top());  // more kills
    QCOMPARE(boris.top(), carl.top());
    QVERIFY(dana.top() > anna.bottom());
    QVERIFY(at("Terrorists").right() < 400 && at("CounterTerrorists").left() > 400);
    QVERIFY(at("10").right() < 400 && at("5").left() > 400);
    bool limits = false;
    for (const TOverlayItem& item : overlay.Items())
      limits |= item.Text.contains("Игра до 30 очков") && item.Text.contains("Осталось 2:05");
    QVERIFY(limits);
    QVERIFY(!at("-").isNull());  // Carl's ping, unknown
    // Only the own row lies on a highlight.
    int lit = 0;
    for (const TOverlayItem& item : overlay.Items())
      if (item.Text.isEmpty() && item.Box.height() < 20 && item.Fill.alpha() > 0) {
        ++lit;
        QVERIFY(item.Box.contains(boris.center()));
      }
    QCOMPARE(lit, 1);

    // Painted, it covers the picture's middle, where nothing is painted without it.
    const QRect middle(300, 200, 200, 150);
    QVERIFY(Inked(Painted(scene, {}, QSize(800, 600)), middle).isValid());
    scene.ShowScoreboard = false;
    QVERIFY(!Inked(Painted(scene, {}, QSize(800, 600)), middle).isValid());
  }

  void theBannerNamesTheWinner_data() {
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("ct");
    QTest::addColumn<QString>("says");
    QTest::newRow("Terrorists") << 12 << 7 << "Победа: Terrorists";
    QTest::newRow("CounterTerrorists") << 0 << 1 << "Победа: CounterTerrorists";
    QTest::newRow("a draw") << 4 << 4 << "Ничья";
  }
  void theBannerNamesTheWinner() {
    QFETCH(int, t);
    QFETCH(int, ct);
    QFETCH(QString, says);
    TMatchScene scene;
    scene.Banner = TRoundBanner{t, ct, 9};
    const TMatchOverlay overlay(scene, {});
    QVERIFY(ItemSaying(overlay, says));
    QVERIFY(ItemSaying(overlay, QString("%1 : %2").arg(t).arg(ct)));
    QVERIFY(ItemSaying(overlay, "Следующий раунд через 9 с"));
  }

  // Whatever the texts, every box stays inside the picture and every text
  // inside its box; chat keeps to its lines, the typed line to its end.
  void longTextsStayInTheirBoxes() {
    const std::string wide = "ШШШШШШШШШШШШШШШШ";  // 16 wide letters
    const std::string blocks =
        "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588";
    TMatchScene scene;
    scene.Feed = {TFeedEntry{wide, blocks, true, false, true}, TFeedEntry{blocks, wide, false, false, true}};
    for (int i = 0; i < 12; ++i)
      scene.Chat.push_back(TChatEntry{wide, std::string(128, i % 2 ? 'W' : 'x'), i % 3 == 0, false});
    scene.Chat.push_back(TChatEntry{blocks, "последнее слово", true, true});
    scene.ShowScoreboard = true;
    for (int slot = 1; slot <= MaxSlot; ++slot)
      scene.Rows.push_back(TScoreRow{slot, slot % 2 ? wide : blocks,
                                     slot < 9 ? std::optional<int>(slot % 2) : std::nullopt, 999999, 999999, 60000,
                                     slot == 4});
    scene.Banner = TRoundBanner{9999, 9999, 86400};
    scene.Typing = std::string(128, 'W') + "конец";
    scene.TypingToTeam = true;
    scene.Notice = std::string(300, 'N');
    std::vector<TNameTag> tags;
    for (int slot = 1; slot <= MaxSlot; ++slot) {
      const int width = std::min(ScreenWidth, NameTagWidth(blocks, slot == 1));
      tags.push_back(TNameTag{slot, blocks, slot == 1, ScreenWidth - width, 0, width, NameTagHeight});
    }
    const TMatchOverlay overlay(scene, tags);

    const QRectF picture(0, 0, ScreenWidth, ScreenHeight);
    for (const TOverlayItem& item : overlay.Items()) {
      QVERIFY2(picture.contains(item.Box), qPrintable(item.Text));
      if (item.Text.isEmpty()) continue;
      const double width = QFontMetricsF(OverlayFont(item.Font)).horizontalAdvance(item.Text);
      QVERIFY2(width <= item.Box.width() + 0.5, qPrintable(item.Text));
    }
    // Chat alone: a few lines at most, the newest message at the bottom.
    TMatchScene chatOnly;
    chatOnly.Chat = scene.Chat;
    const TMatchOverlay chat(chatOnly, {});
    const auto lines = std::count_if(chat.Items().begin(), chat.Items().end(),
                                     [](const TOverlayItem& item) { return !item.Text.isEmpty(); });
    QVERIFY2(lines > 1 && lines <= 8, qPrintable(QString::number(lines)));
    QCOMPARE(chat.Items().back().Text, QString::fromUtf8("[команде] " + blocks + ": последнее слово"));
    // The typed line's end is in sight, with its caret.
    bool typedEnd = false;
    for (const TOverlayItem& item : overlay.Items())
      typedEnd |= item.Text.startsWith("Команде: ") && item.Text.endsWith(QString::fromUtf8("конец\u258F"));
    QVERIFY(typedEnd);
  }

  // The presenter: with an overlay, what partial repaints leave on the
  // screen is what one full repaint paints; taken away, it leaves the
  // picture alone; without one, a small change repaints a small part.
  void partialRepaintsMatchAFullOne() {
    TPresentedWindow window;
    window.resize(1000, 700);  // side margins, a fractional scale
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Display.FOnPresent();
    const TPresentLayout& l = window.Presenter.Layout();
    TSurface& primary = *window.Display.FDDSPrimary;

    TMatchScene scene = FeedScene();
    scene.Names[2] = "Boris";
    const auto tagAt = [](int x, int y) {
      return std::vector<TNameTag>{TNameTag{2, "Boris", false, x, y, NameTagWidth("Boris", false), NameTagHeight}};
    };
    window.Presenter.SetOverlay(scene, tagAt(300, 300));
    window.Display.FOnPresent();
    window.Screen();

    const auto change = [&](std::initializer_list<std::pair<int, int>> pixels) {
      for (const auto& [x, y] : pixels) primary.At(x, y) = static_cast<uint16_t>(~primary.At(x, y));
      window.Display.FOnPresent();
      const QImage partial = window.Screen();
      window.repaint();
      return FirstDifference(partial, window.Screen());
    };
    // The tag moves, a feed line goes, and the picture changes in a few
    // places, on the feed's rows among them.
    scene.Feed.pop_back();
    window.Presenter.SetOverlay(scene, tagAt(304, 295));
    QCOMPARE(change({{10, 40}, {700, 45}, {305, 302}, {100, 500}}), QString());
    // The overlay stays; the picture changes beside it, on its rows, and
    // under its edges.
    window.Presenter.SetOverlay(scene, tagAt(304, 295));
    QCOMPARE(change({{10, 50}, {200, 36}, {200, 66}, {100, 294}, {500, 306}}), QString());
    QVERIFY(!NotThePicture(window.Screen(), l, primary).isEmpty());  // the overlay is there

    // Taken away, nothing of it stays.
    window.Presenter.SetOverlay(TMatchScene{}, {});
    QVERIFY(window.Presenter.Overlay().Empty());
    QCOMPARE(NotThePicture(window.Screen(), l, primary), QString());

    // Without one, a pixel's change repaints about that pixel only.
    window.Painted = QRegion();
    primary.At(400, 300) = static_cast<uint16_t>(~primary.At(400, 300));
    window.Display.FOnPresent();
    window.Screen();
    QVERIFY(!window.Painted.isEmpty());
    QVERIFY2(window.Painted.boundingRect().width() < 10,
             qPrintable(QString::number(window.Painted.boundingRect().width())));
  }
};

QTEST_MAIN(MatchOverlayTest)
#include "MatchOverlayTest.moc"
