#include "client/ClientUnit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "client/ConfigFolder.h"
#include "client/KeyMap.h"
#include "client/input/KeyFile.h"
#include "client/display/MapPicture.h"
#include "client/display/MatchOverlay.h"
#include "client/display/NameTags.h"
#include "client/lobby/Unit2.h"
#include "client/match/Reasons.h"
#include "world/Keyboard.h"
#include "world/MapLoader.h"
#include "world/GameTick.h"
#include "world/Round.h"
#include "world/Ticks.h"
#include "platform/Cp1251.h"
#include "platform/GameData.h"
#include "platform/OwnFiles.h"
#include "platform/Reporter.h"
#include "protocol/MatchLimits.h"
#include "protocol/Messages.h"

namespace {

void ReportSound(const std::string& line) { std::fprintf(stderr, "ClientDorvex: %s\n", line.c_str()); }

constexpr int64_t TickUs = int64_t{TickMs} * 1000;

// T and Y, or the letters on those keys of a Russian layout, open the chat.
TChatKey ChatKeyOf(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Escape: return TChatKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TChatKey::Enter;
    case Qt::Key_Backspace: return TChatKey::Backspace;
    case Qt::Key_T: return TChatKey::OpenAll;
    case Qt::Key_Y: return TChatKey::OpenTeam;
    default: break;
  }
  if (text.compare(QString::fromUtf8("е"), Qt::CaseInsensitive) == 0) return TChatKey::OpenAll;
  if (text.compare(QString::fromUtf8("н"), Qt::CaseInsensitive) == 0) return TChatKey::OpenTeam;
  return TChatKey::Other;
}

// The notice line, worded for the player.
QString NoticeText(const TMatchNotice& notice) {
  const QString reason = QString::fromStdString(ShownReason(notice.Reason));
  switch (notice.Kind) {
    case TMatchNoticeKind::NoChannel: return TForm1::tr("На этом сервере нет имён и счёта");
    case TMatchNoticeKind::Lost: return TForm1::tr("Связь для имён и счёта потеряна");
    case TMatchNoticeKind::Denied:
      return notice.What == TDeniedWhat::Name ? TForm1::tr("Имя не изменено: %1").arg(reason)
                                              : TForm1::tr("Сообщение не отправлено: %1").arg(reason);
    case TMatchNoticeKind::Closed: break;
  }
  switch (notice.Code) {
    case TCloseCode::Kicked: return TForm1::tr("Хозяин сервера удалил вас из игры: %1").arg(reason);
    case TCloseCode::Shutdown: return TForm1::tr("Сервер закрывается: %1").arg(reason);
    default: return TForm1::tr("Сервер закрыл имена и счёт: %1").arg(reason);
  }
}

}  // namespace

TForm1::TForm1(TErrorReporter& reporter, QImage title1, const TClientOptions& options, QWidget* parent)
    : QWidget(parent),
      FWorld(std::make_unique<TWorld>()),
      ClientSocket1(*FWorld, reporter),
      FSoundOutput(
          [this](int16_t* stereo, int frames) { return FSound.Mix(stereo, frames); },
          ReportSound),
      FSoundSwitch(
          FSound, options.Mute,
          [this]() -> std::optional<int32_t> {
            if (!FSoundOutput.Open()) return std::nullopt;
            return FSoundOutput.Rate();
          },
          ReportSound),
      FMatchChannel(FMatchView, [this] { return NowMs(); }),
      FKeys(DefaultKeyBindings()),
      FPresenter(*this, FDisplay, options.Scale),
      FReporter(reporter),
      FTitle1(std::move(title1)),
      FStartupProbe(std::getenv("DORVEX_STARTUP_PROBE") != nullptr),
      FFrameProbe(std::getenv("DORVEX_FRAME_PROBE") != nullptr),
      FFrames(options.Frames) {
  setWindowTitle("Engine Taliv C ");
  if (!options.Windowed) setWindowFlag(Qt::FramelessWindowHint);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  ClientSocket1.SetPort(options.Port);

  FLobby = new TForm2(*FWorld, FSession, ClientSocket1, reporter, &FImages.ImageBuf, this);
  ClientSocket1.SetLobby(FLobby);
  FLobby->EditName->setText(QString::fromStdString(options.Name));
  FLobby->FKeys = &FKeys;
  FShowLobby = [](TForm2& lobby) { lobby.exec(); };

  Timer1.setInterval(HalfSecondMs);
  Timer2.setInterval(TickMs);
  Timer4.setInterval(7000);
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  connect(&Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
  // Each wait is worked out anew from a running target (FPacer): a coarse
  // timer would be off by up to 5 % of it.
  Timer3.setSingleShot(true);
  Timer3.setTimerType(Qt::PreciseTimer);
  connect(&Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
  FFrameClock.start();
  FReleaseTimer.setSingleShot(true);
  FReleaseTimer.setInterval(TKeyRepeatFilter::RepeatPairWaitMs);
  connect(&FReleaseTimer, &QTimer::timeout, this, [this] { ApplyKeyStep(FKeyFilter.WaitOver()); });
  FDisplay.FOnPresent = [this] { FPresenter.Present(); };
  ClientSocket1.FOnRead = [this] { TakeEvents(); };
  // Later: the socket's own signal returns before the lobby's loop runs.
  ClientSocket1.FOnLost = [this] { QTimer::singleShot(0, this, &TForm1::ServerLost); };
  FSoundOutput.FOnFailed = [this] { FSoundSwitch.DeviceFailed(); };
  FMatchChannel.FOnOutput = [this](const TMatchOutput& output) { TakeMatchOutput(output); };
  FPads.FOnPad = [this](int pad, TActionSet held) { TakePad(pad, held); };
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  Timer4.start();
  FSession = StartingSession();
  FSession.FConfigDir = ClientConfigDir();
  LoadKeyFile(FKeys, OwnFilePath(FSession.FBaseDir, FSession.FConfigDir, KeyFileName));
  // An unreadable sheet ends the set-up, and this handler with it.
  const bool prepared = RunHandler(FReporter, [this] {
    PreparingMaps(FDisplay, FSession.DataDir(), FImages, FTitle1, FReporter);
  });
  if (!prepared) return;
  FSoundSwitch.Start(FSession.FBaseDir, FSession.FConfigDir, GameDataCandidates(FSession.FBaseDir, ExecutableDir()));
  FSession.FIntroStage = 0;
  RenderShow1(FDisplay);
}

void TForm1::FormDestroy() { FDisplay.FormDestroy(); }

void TForm1::Timer4Timer() {
  const uint8_t stage = ++FSession.FIntroStage;
  if (stage == 1) RenderShow1(FDisplay);
  if (stage == 2) RenderShow2(FDisplay);
  if (stage == TitleStages) {
    Timer4.stop();
    NewGameDlg();
  }
}

bool TForm1::SkipTitle() {
  if (!Timer4.isActive()) return false;
  Timer4.stop();
  FSession.FIntroStage = TitleStages;
  NewGameDlg();
  return true;
}

void TForm1::mousePressEvent(QMouseEvent*) { SkipTitle(); }

void TForm1::NewGameDlg() {
  FSession.FGameRunning = 0;
  Timer3.stop();
  FMatchChannel.Close();
  FShowLobby(*FLobby);
  // The player left the lobby with Escape or its close; it has said goodbye to the server.
  if (FLobby->result() == TForm2::QuitResult) {
    close();
    return;
  }
  LoadAnnouncedMap();
  // With a slot the game shows at once, as a key-down would show it.
  if (FSession.FGameRunning != 1) return;
  // The lobby had the keyboard; without a window manager nobody hands it
  // back, and the keys would go to the root window.
  activateWindow();
  // Nothing of an earlier game slides or eases into this one.
  FMotion = TFrameMotion();
  StartMatch();
  Render();
  StartFrames();
}

void TForm1::ServerLost() {
  // In the lobby the lost server shows when OK or Connect is tried.
  if (FSession.FGameRunning != 1) return;
  FSession.FGameRunning = 0;
  for (QTimer* timer : {&Timer1, &Timer2, &Timer3, &FReleaseTimer}) timer->stop();
  FMatchChannel.Close();
  FMatchView = TMatchView();
  FChat = TChatInput();
  FTabHeld = false;
  FKeyFilter = TKeyRepeatFilter();
  FHolds = TActionHolds();
  FMotion = TFrameMotion();
  // Nothing of the old game carries over: slot, map, team, money.
  *FWorld = TWorld();
  FScene = TMatchScene();
  FPresenter.SetOverlay(FScene, {});
  RenderShow2(FDisplay);
  FReporter.ShowMessage(tr("Связь с сервером потеряна").toStdString());
  FLobby->Restart();
  NewGameDlg();
}

void TForm1::StartFrames() {
  if (FFrames != TFramePacing::Screen) return;
  const int64_t now = NowUs();
  Timer3.start(FPacer.Start(now, FramePeriod()));
  // The first tick's frame, like every later one, stands in for a timer frame.
  FPacer.ExpectOffBeat(now + TickUs - SinceTickUs());
}

int64_t TForm1::NowUs() const { return FFrameClock.nsecsElapsed() / 1000; }

int64_t TForm1::SinceTickUs() const { return FTickClock.isValid() ? FTickClock.nsecsElapsed() / 1000 : 0; }

int64_t TForm1::FramePeriod() const {
  // Read at every frame: the window may move to a screen of another rate.
  const QScreen* shown = screen();
  return FramePeriodUs(shown ? shown->refreshRate() : 0);
}

void TForm1::LoadAnnouncedMap() {
  const auto path = AnnouncedMapFile(FWorld->FMapName, FSession.DataDir());
  if (!path) return;
  RunHandler(FReporter, [&] {
    TDisplayMapPicture picture(FDisplay, FImages.Image3);
    LoadMap(*FWorld, *path, &picture);
  });
}

void TForm1::StartMatch() {
  FChat = TChatInput();
  FTabHeld = false;
  FMatchView = TMatchView();
  const std::optional<TClientConnection::TEnds> relay = ClientSocket1.Ends();
  if (!relay) return;
  FMatchView.Begin(FWorld->FMySlot, FLobby->PlayerName(), relay->LocalPort, Cp1251ToUtf8(FWorld->FMapName));
  if (relay->ServerPort > 65535 - MatchPortOffset) {
    FMatchView.Lost(NowMs());
    return;
  }
  FMatchChannel.Open(relay->Server, quint16(relay->ServerPort + MatchPortOffset));
}

void TForm1::TakeMatchOutput(const TMatchOutput& output) {
  if (output.LoadMap) LoadRoundMap(*output.LoadMap);
  if (!output.StartRound) return;
  StartRound(*FWorld);
  // The own soldier is at its base at once, not sliding there.
  FMotion = TFrameMotion();
  TakeEvents();
  Render();
}

void TForm1::LoadRoundMap(const std::string& name) {
  const std::string cp1251 = Utf8ToCp1251(name);
  // Not in maps/: this round is played on the map there is.
  if (!AnnouncedMapFile(cp1251, FSession.DataDir())) return;
  FWorld->FMapName = cp1251;
  // A map only ever opens cells of the grids: the new one starts from solid ground.
  FWorld->FPassable = TGrid();
  FWorld->FLadder = TGrid();
  LoadAnnouncedMap();
}

void TForm1::TakeEvents() {
  for (const TGameEvent& event : FWorld->FEvents)
    if (event.Kind == TEventKind::Death) FMatchChannel.Send(FMatchView.OwnDeath(event.Shooter).Send);
  const TPlayerState& me = FWorld->LocalPlayer();
  FSound.Take(FWorld->FEvents, TListener{FWorld->FMySlot, me.X});
  if (FSound.ActiveVoices() > 0) FSoundOutput.Wake();
}

void TForm1::Timer1Timer() {
  HalfSecondTick(*FWorld);
  TakeEvents();
}

void TForm1::Timer2Timer() {
  ClientSocket1.SendText(BuildStateLine(GameTick(*FWorld)));
  TakeEvents();
  // The tick's frame shows the new places as they are (t = 0); the slides
  // to the next ones start here.
  FMotion.TickDone(*FWorld);
  FTickClock.restart();
  Render();
  // The next tick's frame takes the place of the timer's frame nearest it.
  FPacer.ExpectOffBeat(NowUs() + TickUs);
}

void TForm1::Timer3Timer() {
  // A wake-up already queued when the game stopped ends here.
  if (FSession.FGameRunning != 1) return;
  const TFramePacer::TStep step = FPacer.Fire(NowUs(), FramePeriod());
  if (step.Draw) DrawFrame();
  Timer3.start(step.WaitMs);
}

void TForm1::Render() {
  // Any key starts the clock, even before the game: the ticks then move the
  // scratch record and send nothing.
  if (!Timer1.isActive()) Timer1.start();
  if (!Timer2.isActive()) {
    Timer2.start();
    FTickClock.restart();
  }
  if (FSession.FGameRunning != 1) return;
  if (FFrames == TFramePacing::Tick) {
    ::Render(FDisplay, *FWorld);
    ShowMatch(nullptr);
    return;
  }
  DrawFrame();
}

void TForm1::DrawFrame() {
  FMotion.Prepare(*FWorld, TickFraction(SinceTickUs()));
  ::Render(FDisplay, *FWorld, &FMotion);
  ShowMatch(&FMotion);
}

void TForm1::ShowMatch(const TFrameMotion* motion) {
  const int64_t now = NowMs();
  FScene = BuildScene(FMatchView, now, FTabHeld, FChat);
  if (const std::optional<TMatchNotice> notice = FMatchView.Notice(now))
    FScene.Notice = NoticeText(*notice).toStdString();
  FPresenter.SetOverlay(FScene, PlaceNameTags(*FWorld, FScene.Names, FScene.OwnSlot, motion, NameTagWidth));
}

void TForm1::FormKeyDown(uint16_t key) {
  if (KeyDown(*FWorld, key) == TKeyDownResult::Leave) {
    FMatchChannel.Close();
    ClientSocket1.SendToDisconnect();
    Timer3.stop();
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
  if (FFrameProbe && !event->isAutoRepeat()) ReportProbe("key");
  if (SkipTitle()) return;
  if (TypeChat(*event)) return;
  if (event->key() == Qt::Key_Tab) FTabHeld = true;
  ApplyKeyStep(FKeyFilter.Press(event->key(), event->timestamp()));
  // M is no rule's key; held down it toggles once.
  if (event->key() == Qt::Key_M && !event->isAutoRepeat()) FSoundSwitch.Toggle(FSession.FBaseDir, FSession.FConfigDir);
  const std::optional<TAction> action = ActionOfKey(event->key(), FKeys);
  if (action && IsHeldAction(*action)) FHolds.Press(TActionHolds::Keyboard, *action);
  // Keys the game does not know, and the buy key, still draw a frame, as code 0.
  FormKeyDown(action ? RulesKeyOf(*action).value_or(0) : 0);
  // A held key's repeat changes nothing its first press did not: its frame
  // stands in for the timer's nearest one. A new key's frame does not, so
  // that what the key does shows in the next frame at the latest.
  if (event->isAutoRepeat()) FPacer.DrewOffBeat(NowUs());
  if (action == TAction::Buy) FormKeyPress(BuyCharacter);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab && !event->isAutoRepeat()) {
    FTabHeld = false;
    Render();
  }
  // Keys held while typing were let go of when it began.
  if (FChat.Open()) return;
  // Only the keys of held actions have a key-up to hold back.
  const std::optional<TAction> action = ActionOfKey(event->key(), FKeys);
  if (!action || !IsHeldAction(*action)) return;
  ApplyKeyStep(FKeyFilter.Release(event->key(), event->timestamp(), event->isAutoRepeat()));
}

bool TForm1::TypeChat(const QKeyEvent& event) {
  // The chat opens only where a channel took the hello: elsewhere nobody would read it.
  if (!FChat.Open() && !FMatchView.Welcomed()) return false;
  const TChatStep step = FChat.Key(ChatKeyOf(event.key(), event.text()), event.text().toStdString());
  if (!step.Taken) return false;
  if (step.Started) LetGoOfKeys();
  if (step.Send) FMatchChannel.Send(FMatchView.Say(*step.Send).Send);
  Render();
  return true;
}

void TForm1::LetGoOfKeys() {
  FReleaseTimer.stop();
  FKeyFilter = TKeyRepeatFilter();
  FHolds.Hold(TActionHolds::Keyboard, {});
  // What a pad still holds goes on: only the keyboard types.
  const TActionSet held = FHolds.Held();
  for (const TAction action : AllActions)
    if (IsHeldAction(action) && !held[ActionIndex(action)]) FormKeyUp(RulesKeyOf(action).value_or(0));
}

void TForm1::TakePad(int pad, TActionSet held) {
  const std::vector<TActionChange> changes = FHolds.Hold(pad, held);
  // A pad reaches the rules where a key would: not over the title, not
  // under the lobby or a message box, not while another window has the focus.
  if (Timer4.isActive() || QApplication::activeModalWidget() || !isActiveWindow()) return;
  TakeActionChanges(changes);
}

void TForm1::TakeActionChanges(const std::vector<TActionChange>& changes) {
  for (const TActionChange& change : changes) {
    if (!change.Down)
      FormKeyUp(RulesKeyOf(change.Action).value_or(0));
    else if (change.Action == TAction::Buy)
      FormKeyPress(BuyCharacter);
    else
      FormKeyDown(RulesKeyOf(change.Action).value_or(0));
  }
}

void TForm1::ApplyKeyStep(const TKeyRepeatFilter::TStep& step) {
  if (step.Timer == TKeyRepeatFilter::TTimer::Start) FReleaseTimer.start();
  if (step.Timer == TKeyRepeatFilter::TTimer::Stop) FReleaseTimer.stop();
  if (!step.KeyUp) return;
  // Only held actions' keys were released into the filter; the lobby may have
  // rebound the key since.
  const std::optional<TAction> action = ActionOfKey(*step.KeyUp, FKeys);
  if (action && IsHeldAction(*action)) TakeActionChanges(FHolds.Release(TActionHolds::Keyboard, *action));
}

void TForm1::resizeEvent(QResizeEvent*) { FPresenter.Resized(); }

void TForm1::paintEvent(QPaintEvent* event) {
  FPresenter.Paint(*event);
  if (FStartupProbe) ReportFirstPaint();
  // The presenter asks for a paint only where a present changed pixels;
  // Qt sends the painted picture to the screen right after.
  if (FFrameProbe) ReportProbe("frame");
}

void TForm1::ReportFirstPaint() {
  // For relayload's start-up timing.
  FStartupProbe = false;
  ReportProbe("first title");
}

void TForm1::ReportProbe(const char* what) {
  // steady_clock is CLOCK_MONOTONIC, the clock the measuring tools read.
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  std::printf("%s %lld\n", what, static_cast<long long>(us.count()));
  std::fflush(stdout);
}
