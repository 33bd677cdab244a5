#include "client/ClientUnit1.h"

#include <QBackingStore>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "client/KeyMap.h"
#include "client/display/MapPicture.h"
#include "client/lobby/Unit2.h"
#include "client/sound/SoundChoice.h"
#include "world/Keyboard.h"
#include "world/MapLoader.h"
#include "world/GameTick.h"
#include "platform/Cp1251.h"
#include "platform/GameData.h"
#include "platform/Reporter.h"
#include "protocol/Messages.h"

TForm1::TForm1(TErrorReporter& reporter, QImage title1, const TClientOptions& options, QWidget* parent)
    : QWidget(parent),
      FWorld(std::make_unique<TWorld>()),
      ClientSocket1(*FWorld, reporter),
      FSoundOutput(
          [this](int16_t* stereo, int frames) {
            FSound.Mix(stereo, frames);
            return FSound.Mixer().ActiveVoices() > 0;
          },
                   [](const std::string& line) { std::fprintf(stderr, "ClientDorvex: %s\n", line.c_str()); }),
      FReporter(reporter),
      FTitle1(std::move(title1)),
      FScaleMode(options.Scale),
      FMuteOption(options.Mute) {
  setWindowTitle("Engine Taliv C ");
  if (!options.Windowed) setWindowFlag(Qt::FramelessWindowHint);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  ClientSocket1.SetPort(options.Port);

  FLobby = new TForm2(*FWorld, FSession, ClientSocket1, reporter, &FImages.ImageBuf, this);
  ClientSocket1.SetLobby(FLobby);
  FShowLobby = [](TForm2& lobby) { lobby.exec(); };

  Timer1.setInterval(500);
  Timer2.setInterval(100);
  Timer4.setInterval(7000);
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  connect(&Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
  FReleaseTimer.setSingleShot(true);
  FReleaseTimer.setInterval(RepeatPairWaitMs);
  connect(&FReleaseTimer, &QTimer::timeout, this, &TForm1::ApplyPendingRelease);
  FDisplay.FOnPresent = [this] { Present(); };
  ClientSocket1.FOnRead = [this] { TakeEvents(); };
  FSoundOutput.FOnFailed = [this] { FSound.SetOutputOpen(false); };
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  Timer4.start();
  FSession = StartingSession();
  // An unreadable sheet ends the set-up, and this handler with it.
  const bool prepared = RunHandler(FReporter, [this] {
    PreparingMaps(FDisplay, FSession.DataDir(), FImages, FTitle1, FReporter);
  });
  if (!prepared) return;
  StartSound();
  FSession.FIntroStage = 0;
  RenderShow1(FDisplay);
}

void TForm1::FormDestroy() { FDisplay.FormDestroy(); }

void TForm1::Timer4Timer() {
  const uint8_t stage = ++FSession.FIntroStage;
  if (stage == 1) RenderShow1(FDisplay);
  if (stage == 2) RenderShow2(FDisplay);
  if (stage == 3) {
    Timer4.stop();
    NewGameDlg();
  }
}

void TForm1::NewGameDlg() {
  FSession.FGameRunning = 0;
  FShowLobby(*FLobby);
  // The player left the lobby with Escape or its close; it has said goodbye to the server.
  if (FLobby->result() == TForm2::QuitResult) {
    close();
    return;
  }
  LoadAnnouncedMap();
  // With a slot the game shows at once, as a key-down would show it.
  if (FSession.FGameRunning == 1) Render();
}

void TForm1::LoadAnnouncedMap() {
  const auto path = AnnouncedMapFile(FWorld->FMapName, FSession.DataDir());
  if (!path) return;
  RunHandler(FReporter, [&] {
    TDisplayMapPicture picture(FDisplay, FImages.Image3);
    LoadMap(*FWorld, *path, &picture);
  });
}

void TForm1::StartSound() {
  const std::filesystem::path choice = FSession.FBaseDir / SoundChoiceFileName;
  FSound.SetMuted(FMuteOption || ReadSoundMuted(choice));
  std::string problem;
  const std::filesystem::path data =
      FindGameData(GameDataCandidates(FSession.FBaseDir, ExecutableDir()), "sounds", &problem);
  if (data.empty()) {
    std::fprintf(stderr, "ClientDorvex: %s; playing without sound\n", problem.c_str());
    return;
  }
  const std::vector<std::string> skipped = FSound.Load(data / "sounds");
  for (const std::string& message : skipped) std::fprintf(stderr, "ClientDorvex: %s\n", message.c_str());
  FHaveSounds = int(skipped.size()) < SoundCount;
  if (!FSound.Muted()) OpenSoundOutput();
}

void TForm1::OpenSoundOutput() {
  // With nothing to play the device is left alone.
  if (FSoundTried || !FHaveSounds) return;
  FSoundTried = true;
  if (FSoundOutput.Open()) FSound.SetOutputOpen(true, FSoundOutput.Rate());
}

void TForm1::ToggleSound() {
  const bool muted = !FSound.Muted();
  FSound.SetMuted(muted);
  if (!muted) OpenSoundOutput();
  std::string error;
  if (!WriteSoundMuted(FSession.FBaseDir / SoundChoiceFileName, muted, &error))
    std::fprintf(stderr, "ClientDorvex: sound %s, but not remembered: %s\n", muted ? "off" : "on", error.c_str());
}

void TForm1::TakeEvents() {
  const TPlayerState& me = FWorld->LocalPlayer();
  FSound.Take(FWorld->FEvents, TListener{FWorld->FMySlot, me.X});
  if (FSound.Mixer().ActiveVoices() > 0) FSoundOutput.Wake();
}

void TForm1::Timer1Timer() {
  HalfSecondTick(*FWorld);
  TakeEvents();
}

void TForm1::Timer2Timer() {
  ClientSocket1.SendText(BuildStateLine(GameTick(*FWorld)));
  TakeEvents();
  Render();
}

void TForm1::Render() {
  // Any key starts the clock, even before the game: the ticks then move the
  // scratch record and send nothing.
  if (!Timer1.isActive()) Timer1.start();
  if (!Timer2.isActive()) Timer2.start();
  if (FSession.FGameRunning == 1) ::Render(FDisplay, *FWorld);
}

void TForm1::FormKeyDown(uint16_t key) {
  if (KeyDown(*FWorld, key) == TKeyDownResult::Leave) {
    ClientSocket1.SendToDisconnect();
    close();
  }
  TakeEvents();
  Render();
}

void TForm1::FormKeyUp(uint16_t key) { KeyUp(*FWorld, key); }

void TForm1::FormKeyPress(uint8_t character) {
  KeyPress(*FWorld, character);
  TakeEvents();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  if (FPendingRelease) {
    // The same key at the same moment: the release was a repeat's, and the
    // key never went up.
    if (FPendingRelease->Key == event->key() && FPendingRelease->Timestamp == event->timestamp()) {
      FPendingRelease.reset();
      FReleaseTimer.stop();
    } else {
      ApplyPendingRelease();
    }
  }
  // M is no rule's key; held down it toggles once.
  if (event->key() == Qt::Key_M && !event->isAutoRepeat()) ToggleSound();
  // Keys the game does not know still draw a frame, as code 0.
  FormKeyDown(VirtualKeyOf(event->key()).value_or(0));
  if (const auto ch = Cp1251CharOf(event->text().toStdString())) FormKeyPress(*ch);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  // Qt releases a held key before each repeat; the fire flag must not drop.
  if (event->isAutoRepeat()) return;
  const auto vk = VirtualKeyOf(event->key());
  if (!vk) return;
  ApplyPendingRelease();
  FPendingRelease = TPendingRelease{event->key(), static_cast<unsigned long>(event->timestamp()), *vk};
  FReleaseTimer.start();
}

void TForm1::ApplyPendingRelease() {
  FReleaseTimer.stop();
  if (!FPendingRelease) return;
  const uint16_t vk = FPendingRelease->VirtualKey;
  FPendingRelease.reset();
  FormKeyUp(vk);
}

void TForm1::Present() {
  if (Relayout()) {
    FDamage.Forget();
    update();
  }
  // Only what changed since the last present is painted and sent to the screen.
  const TDisplay& d = FDisplay;
  for (const TDamageBand& band : FDamage.Update(d.PrimaryPixels(), d.PrimaryWidth(), d.PrimaryHeight())) {
    const TSpan columns = FScaler.TargetColumns(band.Left, band.Right);
    const TSpan rows = FScaler.TargetRows(band.First, band.End);
    update(LogicalRect(FLayout.X + columns.First, FLayout.Y + rows.First, columns.End - columns.First,
                       rows.End - rows.First));
  }
}

bool TForm1::Relayout() {
  const double ratio = devicePixelRatio();
  const TPresentLayout layout =
      ChoosePresentLayout(width(), height(), ratio, ScreenWidth, ScreenHeight, FScaleMode);
  if (layout == FLayout && ratio == FLayoutRatio) return false;
  FLayout = layout;
  FLayoutRatio = ratio;
  FScaler.SetSizes(ScreenWidth, ScreenHeight, layout.Width, layout.Height);
  FShown = QImage();
  return true;
}

QRect TForm1::LogicalRect(int x, int y, int width, int height) const {
  const double ratio = FLayoutRatio > 0 ? FLayoutRatio : 1.0;
  return QRectF(x / ratio, y / ratio, width / ratio, height / ratio).toAlignedRect();
}

QImage* TForm1::BackingImage(QPainter& painter) {
  // Only a window's own paint lands at (0, 0) of the backing store; a grab
  // or a render paints elsewhere.
  if (!isWindow() || !backingStore() || painter.paintEngine()->paintDevice() != backingStore()->paintDevice())
    return nullptr;
  QPaintDevice* device = backingStore()->paintDevice();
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

void TForm1::ScaleInto(QImage& store, const QRegion& region) {
  // Whole picture rows, those the region touches, each once.
  std::vector<std::pair<int, int>> rows;
  for (const QRect& r : region) {
    rows.emplace_back(int(std::floor(r.top() * FLayoutRatio)) - FLayout.Y,
                      int(std::ceil((r.bottom() + 1) * FLayoutRatio)) - FLayout.Y);
  }
  std::sort(rows.begin(), rows.end());
  auto* topLeft = reinterpret_cast<uint32_t*>(store.scanLine(FLayout.Y)) + FLayout.X;
  const std::ptrdiff_t stride = store.bytesPerLine() / 4;
  int done = 0;
  for (const auto& [first, end] : rows) {
    if (end <= done) continue;
    const uint16_t* pixels = FDisplay.PrimaryPixels();
    FScaler.Scale(pixels, FDisplay.PrimaryWidth(), topLeft, stride, std::max(first, done), end);
    done = end;
  }
}

void TForm1::resizeEvent(QResizeEvent*) {
  if (Relayout()) update();
}

void TForm1::paintEvent(QPaintEvent* event) {
  // A new ratio (the window moved to another screen) comes without a resize.
  if (Relayout()) update();
  QPainter painter(this);
  const uint16_t* pixels = FDisplay.PrimaryPixels();
  if (!pixels || FLayout.Width == 0 || FDisplay.PrimaryWidth() != FScaler.SourceWidth() ||
      FDisplay.PrimaryHeight() != FScaler.SourceHeight()) {
    painter.fillRect(event->rect(), Qt::black);
  } else {
    // Black only outside the picture. With a fractional ratio the logical
    // margins are taken up to the picture's inner pixel edge; the picture,
    // drawn after them, covers what they overlap.
    const double ratio = FLayoutRatio;
    const QRect inner(QPoint(int(std::ceil(FLayout.X / ratio)), int(std::ceil(FLayout.Y / ratio))),
                      QPoint(int(std::floor((FLayout.X + FLayout.Width) / ratio)) - 1,
                             int(std::floor((FLayout.Y + FLayout.Height) / ratio)) - 1));
    for (const QRect& margin : event->region().subtracted(QRegion(inner)))
      painter.fillRect(margin, Qt::black);
    if (QImage* store = BackingImage(painter)) {
      // The frame goes straight into the window's pixels, in device pixels:
      // one pass, where a picture of our own would cost Qt a second copy.
      ScaleInto(*store, event->region());
    } else {
      // Anywhere else (a grab, another kind of backing store): through a
      // picture of our own at the same size, which Qt paints 1:1.
      if (FShown.isNull()) {
        FShown = QImage(FLayout.Width, FLayout.Height, QImage::Format_RGB32);
        FShown.setDevicePixelRatio(ratio);
      }
      FScaler.Scale(pixels, FDisplay.PrimaryWidth(), reinterpret_cast<uint32_t*>(FShown.bits()),
                    FShown.bytesPerLine() / 4);
      painter.drawImage(QPointF(FLayout.X / ratio, FLayout.Y / ratio), FShown);
    }
  }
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
