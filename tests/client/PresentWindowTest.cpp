// The game window's picture as it reaches the screen: every device pixel of
// the window read back and compared with the scaled frame and its black
// margins, for both scale modes and after a partial change. CTest runs this
// program at a device pixel ratio of 1 and again with QT_SCALE_FACTOR=1.5.
#include <QBackingStore>
#include <QtTest>

#include <memory>

#include "client/ClientUnit1.h"
#include "client/display/Color.h"
#include "client/display/PresentScaler.h"
#include "client/lobby/Unit2.h"
#include "platform/Reporter.h"

namespace {

uint16_t PatternPixel(int x, int y) { return static_cast<uint16_t>(x * 0x9E37 + y * 0x79B9 + (x ^ y)); }

uint32_t Shown(uint16_t pixel) {
  const TColorRef c = Rgb565ToColorRef(pixel);
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Every pixel of `image` (the window in device pixels): the primary sampled
// nearest-neighbour inside the layout, black outside. Empty when all match.
QString Mismatch(const QImage& image, const TForm1& form) {
  const TPresentLayout& l = form.Layout();
  if (image.width() != l.DeviceWidth || image.height() != l.DeviceHeight)
    return QString("window %1x%2, layout %3x%4")
        .arg(image.width())
        .arg(image.height())
        .arg(l.DeviceWidth)
        .arg(l.DeviceHeight);
  const TSurface& primary = *form.Display().FDDSPrimary;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const bool inside = x >= l.X && x < l.X + l.Width && y >= l.Y && y < l.Y + l.Height;
      const uint32_t want =
          inside ? Shown(primary.At(NearestSource(x - l.X, l.Width, primary.FWidth),
                                    NearestSource(y - l.Y, l.Height, primary.FHeight)))
                 : 0xFF000000u;
      if ((row[x] | 0xFF000000u) != want)
        return QString("pixel %1,%2 is %3, not %4").arg(x).arg(y).arg(row[x], 8, 16).arg(want, 8, 16);
    }
  }
  return {};
}

// What the window painted, in device pixels: its backing store, which the
// platform then shows.
QImage ScreenOf(QWidget& window) {
  QCoreApplication::processEvents();
  QPaintDevice* device = window.backingStore()->paintDevice();
  if (device->devType() != QInternal::Image) return {};
  return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class PresentWindowTest : public QObject {
  Q_OBJECT

  TCapturingReporter FReporter;

  // A window with only a display: the primary holds a pattern, presented.
  std::unique_ptr<TForm1> MakeForm(QSize size, TScaleMode mode) {
    TClientOptions options;
    options.Windowed = true;
    options.Scale = mode;
    auto form = std::make_unique<TForm1>(FReporter, QImage(), options);
    form->Game().FShowLobby = [](TForm2&) {};
    form->resize(size);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    form->Display().OpenDevice();
    form->Display().CreatePrimary();
    TSurface& primary = *form->Display().FDDSPrimary;
    for (int y = 0; y < primary.FHeight; ++y)
      for (int x = 0; x < primary.FWidth; ++x) primary.At(x, y) = PatternPixel(x, y);
    form->Display().FOnPresent();
    return form;
  }

private slots:
  void thePictureIsExactInDevicePixels_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("integer");
    QTest::newRow("800x600, 1:1") << QSize(800, 600) << false;
    QTest::newRow("wide, fitted") << QSize(1200, 700) << false;
    QTest::newRow("large, integer") << QSize(1700, 1300) << true;
    QTest::newRow("large, fitted") << QSize(1700, 1300) << false;
    QTest::newRow("small, shrunk") << QSize(700, 500) << false;
  }
  void thePictureIsExactInDevicePixels() {
    QFETCH(QSize, size);
    QFETCH(bool, integer);
    auto form = MakeForm(size, integer ? TScaleMode::Integer : TScaleMode::Fit);
    QVERIFY(form);
    const TPresentLayout& l = form->Layout();
    QCOMPARE(l, ChoosePresentLayout(form->width(), form->height(), form->devicePixelRatio(), ScreenWidth,
                                    ScreenHeight, integer ? TScaleMode::Integer : TScaleMode::Fit));
    QCOMPARE(Mismatch(ScreenOf(*form), *form), QString());

    // A few changed pixels reach the screen through the partial repaint.
    TSurface& primary = *form->Display().FDDSPrimary;
    const std::pair<int, int> changed[] = {{0, 0}, {433, 301}, {799, 599}, {434, 330}};
    for (const auto& [x, y] : changed)
      primary.At(x, y) = static_cast<uint16_t>(~primary.At(x, y));
    form->Display().FOnPresent();
    QCOMPARE(Mismatch(ScreenOf(*form), *form), QString());
  }

  // A grab paints through the window's own picture instead of the backing
  // store; it shows the same pixels.
  void aGrabShowsTheSamePicture() {
    auto form = MakeForm(QSize(1000, 640), TScaleMode::Fit);
    QVERIFY(form);
    const QImage grabbed = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(Mismatch(grabbed, *form), QString());
  }

  void resizingLaysThePictureOutAgain() {
    auto form = MakeForm(QSize(800, 600), TScaleMode::Fit);
    QVERIFY(form);
    form->resize(1000, 600);
    QCOMPARE(Mismatch(ScreenOf(*form), *form), QString());
    QCOMPARE(form->Layout().X * 2, form->Layout().DeviceWidth - form->Layout().Width);
  }
};

QTEST_MAIN(PresentWindowTest)
#include "PresentWindowTest.moc"
