// The yardstick for the game window's present: a minimal Qt window that
// paints a ready 32-bit picture as large as itself ten times a second and
// does nothing else. presentload measures ClientDorvex against it on the
// same X server.
//   yardstick [--windowed]   an 800x600 window, else the whole screen
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

class TYardstick : public QWidget {
public:
  TYardstick() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    FTimer.setInterval(100);
    connect(&FTimer, &QTimer::timeout, this, [this] { update(); });
    FTimer.start();
  }

protected:
  void resizeEvent(QResizeEvent*) override {
    // Made once per size, in device pixels: only the paint is measured.
    const double ratio = devicePixelRatio();
    FPicture = QImage(static_cast<int>(std::lround(width() * ratio)),
                      static_cast<int>(std::lround(height() * ratio)), QImage::Format_RGB32);
    for (int y = 0; y < FPicture.height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(FPicture.scanLine(y));
      for (int x = 0; x < FPicture.width(); ++x)
        row[x] = 0xFF000000u | static_cast<uint32_t>(x * 0x10305 + y * 0x30501);
    }
    FPicture.setDevicePixelRatio(ratio);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FPicture);
    if (!FPainted) {
      // presentload waits for this line before it measures.
      FPainted = true;
      std::printf("painted %dx%d\n", FPicture.width(), FPicture.height());
      std::fflush(stdout);
    }
  }

private:
  QTimer FTimer;
  QImage FPicture;
  bool FPainted = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TYardstick window;
  window.setWindowTitle("yardstick");
  if (argc > 1 && std::strcmp(argv[1], "--windowed") == 0) {
    window.resize(800, 600);
    window.show();
  } else {
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
  }
  return app.exec();
}
