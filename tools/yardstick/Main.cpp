// The yardstick for the game window's present: a minimal Qt window that
// paints a ready 32-bit picture as large as itself N times a second and
// does nothing else. presentload measures ClientDorvex against it on the
// same X server.
//   yardstick [--windowed] [--hz N]   an 800x600 window, else the whole
//                                     screen; N pictures a second (default 10)
// With DORVEX_FRAME_PROBE set it prints "frame <CLOCK_MONOTONIC us>" after
// each paint, as the game does, so presentload counts both alike.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class TYardstick : public QWidget {
public:
  explicit TYardstick(int hz) : FPeriodNs(1000000000 / hz) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Whole-millisecond waits from a running target, as the game's frames
    // are paced: 60 Hz stays 60, not the 62.5 of a 16 ms interval.
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      update();
      Wait();
    });
    FClock.start();
    Wait();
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
    if (FProbe) {
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::steady_clock::now().time_since_epoch());
      std::printf("frame %lld\n", static_cast<long long>(us.count()));
      std::fflush(stdout);
    }
  }

private:
  void Wait() {
    const qint64 now = FClock.nsecsElapsed();
    FNextNs += FPeriodNs;
    if (FNextNs <= now) FNextNs = now + FPeriodNs;
    FTimer.start(int((FNextNs - now + 500000) / 1000000));
  }

  qint64 FPeriodNs;
  qint64 FNextNs = 0;  // the next picture's target on FClock
  QElapsedTimer FClock;
  QTimer FTimer;
  QImage FPicture;
  bool FPainted = false;
  const bool FProbe = std::getenv("DORVEX_FRAME_PROBE") != nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  bool windowed = false;
  int hz = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--windowed") == 0) {
      windowed = true;
    } else if (std::strcmp(argv[i], "--hz") == 0 && i + 1 < argc) {
      hz = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: yardstick [--windowed] [--hz N]\n");
      return 2;
    }
  }
  if (hz < 1 || hz > 1000) {
    std::fprintf(stderr, "yardstick: --hz takes 1 to 1000\n");
    return 2;
  }
  QApplication app(argc, argv);
  TYardstick window(hz);
  window.setWindowTitle("yardstick");
  if (windowed) {
    window.resize(800, 600);
    window.show();
  } else {
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
  }
  return app.exec();
}
