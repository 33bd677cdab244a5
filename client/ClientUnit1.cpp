#include "client/ClientUnit1.h"

#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "client/KeyMap.h"
#include "client/display/MapPicture.h"
#include "client/lobby/Unit2.h"
#include "world/Keyboard.h"
#include "world/MapLoader.h"
#include "world/GameTick.h"
#include "world/Ticks.h"
#include "platform/Cp1251.h"
#include "platform/GameData.h"
#include "platform/Reporter.h"
#include "protocol/Messages.h"

namespace {

void ReportSound(const std::string& line) { std::fprintf(stderr, "ClientDorvex: %s\n", line.c_str()); }

}  // namespace

TForm1::TForm1(TErrorReporter& reporter, QImage title1, const TClientOptions& options, QWidget* parent)
    : QWidget(parent),
      FWorld(std::make_unique<TWorld>()),
      ClientSocket1(*FWorld, reporter),
      FSoundOutput(
          [this](int16_t* stereo, int frames) {
            FSound.Mix(stereo, frames);
            return FSound.Mixer().ActiveVoices() > 0;
          },
          ReportSound),
      FSoundSwitch(
          FSound, options.Mute,
          [this]() -> std::optional<int32_t> {
            if (!FSoundOutput.Open()) return std::nullopt;
            return FSoundOutput.Rate();
          },
          ReportSound),
      FPresenter(*this, FDisplay, options.Scale),
      FReporter(reporter),
      FTitle1(std::move(title1)),
      FStartupProbe(std::getenv("DORVEX_STARTUP_PROBE") != nullptr) {
  setWindowTitle("Engine Taliv C ");
  if (!options.Windowed) setWindowFlag(Qt::FramelessWindowHint);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  ClientSocket1.SetPort(options.Port);

  FLobby = new TForm2(*FWorld, FSession, ClientSocket1, reporter, &FImages.ImageBuf, this);
  ClientSocket1.SetLobby(FLobby);
  FShowLobby = [](TForm2& lobby) { lobby.exec(); };

  Timer1.setInterval(HalfSecondMs);
  Timer2.setInterval(TickMs);
  Timer4.setInterval(7000);
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  connect(&Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
  FReleaseTimer.setSingleShot(true);
  FReleaseTimer.setInterval(TKeyRepeatFilter::RepeatPairWaitMs);
  connect(&FReleaseTimer, &QTimer::timeout, this, [this] { ApplyKeyStep(FKeyFilter.WaitOver()); });
  FDisplay.FOnPresent = [this] { FPresenter.Present(); };
  ClientSocket1.FOnRead = [this] { TakeEvents(); };
  FSoundOutput.FOnFailed = [this] { FSoundSwitch.DeviceFailed(); };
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
  FSoundSwitch.Start(FSession.FBaseDir, GameDataCandidates(FSession.FBaseDir, ExecutableDir()));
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
  ApplyKeyStep(FKeyFilter.Press(event->key(), event->timestamp()));
  // M is no rule's key; held down it toggles once.
  if (event->key() == Qt::Key_M && !event->isAutoRepeat()) FSoundSwitch.Toggle(FSession.FBaseDir);
  // Keys the game does not know still draw a frame, as code 0.
  FormKeyDown(VirtualKeyOf(event->key()).value_or(0));
  if (const auto ch = Cp1251CharOf(event->text().toStdString())) FormKeyPress(*ch);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  // Only keys the rules know have a key-up to hold back.
  if (!VirtualKeyOf(event->key())) return;
  ApplyKeyStep(FKeyFilter.Release(event->key(), event->timestamp(), event->isAutoRepeat()));
}

void TForm1::ApplyKeyStep(const TKeyRepeatFilter::TStep& step) {
  if (step.Timer == TKeyRepeatFilter::TTimer::Start) FReleaseTimer.start();
  if (step.Timer == TKeyRepeatFilter::TTimer::Stop) FReleaseTimer.stop();
  // Only known keys were released into the filter.
  if (step.KeyUp) FormKeyUp(*VirtualKeyOf(*step.KeyUp));
}

void TForm1::resizeEvent(QResizeEvent*) { FPresenter.Resized(); }

void TForm1::paintEvent(QPaintEvent* event) {
  FPresenter.Paint(*event);
  if (FStartupProbe) ReportFirstPaint();
}

void TForm1::ReportFirstPaint() {
  // For relayload's start-up timing; steady_clock is CLOCK_MONOTONIC.
  FStartupProbe = false;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  std::printf("first title %lld\n", static_cast<long long>(us.count()));
  std::fflush(stdout);
}
