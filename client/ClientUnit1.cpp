#include "client/ClientUnit1.h"

#include <QKeyEvent>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "client/KeyMap.h"
#include "client/display/MapPicture.h"
#include "client/lobby/Unit2.h"
#include "client/world/Keyboard.h"
#include "client/world/MapLoader.h"
#include "client/world/GameTick.h"
#include "platform/Cp1251.h"
#include "platform/Reporter.h"
#include "protocol/Messages.h"

TForm1::TForm1(TErrorReporter& reporter, QImage title1, const TClientOptions& options, QWidget* parent)
    : QWidget(parent),
      FWorld(std::make_unique<TWorld>()),
      ClientSocket1(*FWorld, reporter),
      FReporter(reporter),
      FTitle1(std::move(title1)) {
  setWindowTitle("Engine Taliv C ");
  if (!options.Windowed) setWindowFlag(Qt::FramelessWindowHint);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  ClientSocket1.SetPort(options.Port);

  FLobby = new TForm2(*FWorld, ClientSocket1, reporter, &FImages.ImageBuf, this);
  ClientSocket1.SetLobby(FLobby);
  FShowLobby = [](TForm2& lobby) { lobby.exec(); };

  Timer1.setInterval(500);
  Timer2.setInterval(100);
  Timer4.setInterval(7000);
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  connect(&Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
  FDisplay.FOnPresent = [this] { update(); };
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  Timer4.start();
  // An unreadable sheet ends the set-up, and this handler with it.
  const bool prepared = RunHandler(FReporter, [this] {
    PreparingMaps(FDisplay, *FWorld, FImages, FTitle1, FReporter);
  });
  if (!prepared) return;
  FWorld->FIntroStage = 0;
  RenderShow1(FDisplay);
}

void TForm1::FormDestroy() { FDisplay.FormDestroy(); }

void TForm1::Timer4Timer() {
  const uint8_t stage = ++FWorld->FIntroStage;
  if (stage == 1) RenderShow1(FDisplay);
  if (stage == 2) RenderShow2(FDisplay);
  if (stage == 3) {
    Timer4.stop();
    NewGameDlg();
  }
}

void TForm1::NewGameDlg() {
  FWorld->FGameRunning = 0;
  FShowLobby(*FLobby);
  if (FWorld->FMapName.empty()) return;
  const std::filesystem::path path = FWorld->FBaseDir / "maps" / Cp1251ToUtf8(FWorld->FMapName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  RunHandler(FReporter, [&] {
    TDisplayMapPicture picture(FDisplay, FImages.Image3);
    LoadMap(*FWorld, path, &picture);
  });
}

void TForm1::Timer1Timer() { HalfSecondTick(*FWorld); }

void TForm1::Timer2Timer() {
  ClientSocket1.SendText(BuildStateLine(GameTick(*FWorld)));
  Render();
}

void TForm1::Render() { ::Render(FDisplay, *FWorld, *this); }

void TForm1::EnableTimer1IfOff() {
  if (!Timer1.isActive()) Timer1.start();
}

void TForm1::EnableTimer2IfOff() {
  if (!Timer2.isActive()) Timer2.start();
}

void TForm1::FormKeyDown(uint16_t key) {
  if (KeyDown(*FWorld, key) == TKeyDownResult::Leave) {
    ClientSocket1.SendToDisconnect();
    close();
  }
  Render();
}

void TForm1::FormKeyUp(uint16_t key) {
  RunHandler(FReporter, [&] { KeyUp(*FWorld, key); });
}

void TForm1::FormKeyPress(uint8_t character) { KeyPress(*FWorld, character); }

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Keys the game does not know still draw a frame, as code 0.
  FormKeyDown(VirtualKeyOf(event->key()).value_or(0));
  if (const auto ch = Cp1251CharOf(event->text().toStdString())) FormKeyPress(*ch);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  // Qt releases a held key before each repeat; the fire flag must not drop.
  if (event->isAutoRepeat()) return;
  if (const auto vk = VirtualKeyOf(event->key())) FormKeyUp(*vk);
}

void TForm1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Dark));
  const uint16_t* pixels = FDisplay.PrimaryPixels();
  if (!pixels) return;
  const int w = FDisplay.PrimaryWidth(), h = FDisplay.PrimaryHeight();
  const QImage screen(reinterpret_cast<const uchar*>(pixels), w, h, w * 2, QImage::Format_RGB16);
  // Sharp pixels: a whole-number scale where one fits, the aspect kept.
  double scale = std::min(double(width()) / w, double(height()) / h);
  if (scale >= 1.0) scale = std::floor(scale);
  const QSize size(int(w * scale), int(h * scale));
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, screen);
  // DORVEX_STARTUP_PROBE=1: one line once the first picture (title 1) is
  // painted, for relayload's start-up timing; steady_clock is CLOCK_MONOTONIC.
  static bool probe = std::getenv("DORVEX_STARTUP_PROBE") != nullptr;
  if (probe) {
    probe = false;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::printf("first title %lld\n", static_cast<long long>(us.count()));
    std::fflush(stdout);
  }
}
