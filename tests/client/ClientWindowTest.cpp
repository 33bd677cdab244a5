// The game window: title stages, keys, the map after the lobby, and two
// real clients playing through the real server.
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "client/ClientUnit1.h"
#include "client/KeyMap.h"
#include "client/display/Color.h"
#include "client/input/Actions.h"
#include "client/lobby/Unit2.h"
#include "platform/Reporter.h"
#include "tests/support/Files.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Handshake.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/LobbyJoin.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestClient.h"
#include "world/Presence.h"
#include "world/Ticks.h"

namespace {

constexpr int WaitMs = THeadlessServer::WaitMs;

QImage Filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}


uint16_t ScreenPixel(const TForm1& form, int x, int y) {
  return form.Display().PrimaryPixels()[y * form.Display().PrimaryWidth() + x];
}

std::vector<uint16_t> Screen(const TForm1& form) {
  const uint16_t* pixels = form.Display().PrimaryPixels();
  return {pixels, pixels + form.Display().PrimaryWidth() * form.Display().PrimaryHeight()};
}

TWorld& World(TForm1& form) { return form.Game().Client().World(); }

// The side chosen and the server's handshake in, as the lobby's Connect
// brings them: the slot is the window's, and OK starts the game.
void GiveSlot(TForm1& form, int slot, std::string_view map) {
  form.Game().Client().ChooseTeam(TeamTerrorists);
  form.Game().Client().Receive(Handshake(slot, map, slot));
}

TClientOptions WithFrames(TFramePacing frames) {
  TClientOptions options;
  options.Frames = frames;
  return options;
}

void AddFramesColumn() {
  QTest::addColumn<TFramePacing>("frames");
}

// time: the window system's timestamp, in milliseconds.
void Press(QWidget* w, int key, const QString& text = {}, bool repeat = false, ulong time = 0) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
  e.setTimestamp(time);
  QApplication::sendEvent(w, &e);
}

void Release(QWidget* w, int key, bool repeat = false, ulong time = 0) {
  QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
  e.setTimestamp(time);
  QApplication::sendEvent(w, &e);
}

}  // namespace

class ClientWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TGameFolder> FDir;
  TCapturingReporter FReporter;
  const QImage FTitle1 = Filled(800, 600, QColor(255, 0, 0));

  // title: the title pictures' timer left running, so that a key or a
  // click would go to the lobby; off, the keys reach the rules at once.
  std::unique_ptr<TForm1> MakeForm(TClientOptions options = {}, bool title = false) {
    options.Windowed = true;
    auto form = std::make_unique<TForm1>(FReporter, FTitle1, options);
    form->Game().FShowLobby = [](TForm2&) {};
    form->resize(800, 600);
    form->show();
    form->FormCreate();
    if (!title) form->Timer4.stop();
    return form;
  }

private slots:
  void init() {
    FDir = std::make_unique<TGameFolder>();
    QVERIFY(FDir->Valid());
    FReporter = TCapturingReporter();
  }
  void cleanup() { FDir.reset(); }

  // The default keys, each as the part of the command the rules hear.
  // Escape is the window's alone: the rules hear nothing of it.
  void defaultKeysReachTheRules() {
    const struct {
      int Key;
      std::optional<TAction> Action;
      TPlayerInput Input;
    } keys[] = {
        {Qt::Key_Escape, TAction::Leave, {}},
        {Qt::Key_Return, TAction::Fire, {.Fire = 1}},
        {Qt::Key_Enter, TAction::Fire, {.Fire = 1}},
        {Qt::Key_Space, TAction::Jump, {.Jump = 1}},
        {Qt::Key_Left, TAction::Left, {.Left = 1}},
        {Qt::Key_Up, TAction::Up, {.Up = 1}},
        {Qt::Key_Right, TAction::Right, {.Right = 1}},
        {Qt::Key_Down, TAction::Down, {.Down = 1}},
        {Qt::Key_A, std::nullopt, {}},
    };
    for (const auto& k : keys) {
      const std::optional<TAction> action = ActionOfKey(k.Key, DefaultKeyBindings());
      QCOMPARE(action, k.Action);
      if (action) QVERIFY(WithAction({}, *action, true) == k.Input);
    }
  }

  void optionsAreReadOrRefused() {
    struct TCase {
      std::vector<std::string> Args;
      bool Ok;
      TScaleMode Scale;
      bool Windowed;
      bool Mute = false;
      TFramePacing Frames = TFramePacing::Screen;
    } cases[] = {
        {{}, true, TScaleMode::Fit, false},
        {{"--scale", "integer", "--windowed"}, true, TScaleMode::Integer, true},
        {{"--scale", "fit", "--mute"}, true, TScaleMode::Fit, false, true},
        {{"--frames", "tick"}, true, TScaleMode::Fit, false, false, TFramePacing::Tick},
        {{"--frames", "screen", "--windowed"}, true, TScaleMode::Fit, true},
        {{"--scale", "2"}, false, {}, false},
        {{"--scale"}, false, {}, false},
        {{"--frames", "60"}, false, {}, false},
        {{"--frames"}, false, {}, false},
        {{"--port", "0"}, false, {}, false},
        {{"--mute=1"}, false, {}, false},
    };
    for (const TCase& c : cases) {
      std::string error;
      const auto options = ParseClientOptions(c.Args, &error);
      QCOMPARE(options.has_value(), c.Ok);
      QCOMPARE(error.empty(), c.Ok);
      if (!options) continue;
      QCOMPARE(options->Scale, c.Scale);
      QCOMPARE(options->Windowed, c.Windowed);
      QCOMPARE(options->Mute, c.Mute);
      QCOMPARE(options->Frames, c.Frames);
    }
    std::string error;
    QVERIFY(ParseClientOptions({"--windowed", "--help"}, &error)->Help);
    QVERIFY(ParseClientOptions({"--version"}, &error)->Version);
  }

  // M turns sound off and on, once per press however long it is held, and
  // the choice holds for the next start, in the config folder; --mute is for
  // one start only.
  void mTogglesSoundAndTheChoiceIsRemembered() {
    const std::filesystem::path base = FDir->Path().toStdString();
    const std::filesystem::path choice = base / "config" / "dorvex" / "sound.txt";
    {
      auto form = MakeForm();
      QVERIFY(!form->Sound().Muted());
      Press(form.get(), Qt::Key_M, "m");
      QVERIFY(form->Sound().Muted());
      Press(form.get(), Qt::Key_M, "m", true);
      QVERIFY(form->Sound().Muted());
      QCOMPARE(ReadFile(choice), std::string("off\n"));
    }
    {
      auto form = MakeForm();
      QVERIFY(form->Sound().Muted());
      Press(form.get(), Qt::Key_M, "m");
      QVERIFY(!form->Sound().Muted());
      QCOMPARE(ReadFile(choice), std::string("on\n"));
    }
    TClientOptions mute;
    mute.Mute = true;
    QVERIFY(MakeForm(mute)->Sound().Muted());
    QCOMPARE(ReadFile(choice), std::string("on\n"));
    QVERIFY(!std::filesystem::exists(base / "sound.txt"));
  }

  void titleStagesThenTheLobby() {
    auto form = MakeForm({}, true);
    int lobbies = 0;
    form->Game().FShowLobby = [&lobbies](TForm2&) { ++lobbies; };
    const uint16_t red = ColorRefTo565(Rgb(255, 0, 0)), blue = ColorRefTo565(Rgb(0, 0, 255));
    QCOMPARE(ScreenPixel(*form, 400, 300), red);
    QVERIFY(form->Timer4.isActive());
    QCOMPARE(form->Timer4.interval(), 7000);

    FillSurface(form->Display().FDDSPrimary.get(), 0);
    form->Timer4Timer();  // 7 s
    QCOMPARE(ScreenPixel(*form, 400, 300), red);
    form->Timer4Timer();  // 14 s
    QCOMPARE(ScreenPixel(*form, 400, 300), blue);
    QCOMPARE(lobbies, 0);
    form->Timer4Timer();  // 21 s
    QCOMPARE(lobbies, 1);
    QVERIFY(!form->Timer4.isActive());
    QCOMPARE(int(form->Session().FGameRunning), 0);
  }

  // A key or a click on the title goes to the lobby at once, and does
  // nothing else: no tick starts, M does not mute, Escape does not quit.
  // Once the title is over, keys are the game's again.
  void aKeyOrAClickSkipsTheTitle_data() {
    QTest::addColumn<int>("key");  // 0: a click
    QTest::addColumn<int>("stage");  // title pictures shown before it
    QTest::newRow("A on title 1") << int(Qt::Key_A) << 0;
    QTest::newRow("Escape on title 1") << int(Qt::Key_Escape) << 0;
    QTest::newRow("M on title 2") << int(Qt::Key_M) << 2;
    QTest::newRow("click on title 1") << 0 << 1;
  }
  void aKeyOrAClickSkipsTheTitle() {
    QFETCH(int, key);
    QFETCH(int, stage);
    auto form = MakeForm({}, true);
    int lobbies = 0;
    form->Game().FShowLobby = [&lobbies, &form](TForm2&) {
      ++lobbies;
      QVERIFY(!form->Timer4.isActive());
    };
    for (int i = 0; i < stage; ++i) form->Timer4Timer();
    if (key == 0) {
      QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(400, 300));
    } else {
      Press(form.get(), key, key == Qt::Key_M ? "m" : key == Qt::Key_A ? "a" : "");
    }
    QCOMPARE(lobbies, 1);
    QVERIFY(!form->Timer4.isActive());
    QCOMPARE(int(form->Session().FIntroStage), int(TitleStages));
    QVERIFY(!form->Frames().Timer1.isActive());
    QVERIFY(!form->Frames().Timer2.isActive());
    QVERIFY(!form->Sound().Muted());
    QVERIFY(form->isVisible());

    // The lobby was left without a slot: keys are the game's again, and a
    // click is nothing.
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(400, 300));
    Press(form.get(), Qt::Key_M, "m");
    QCOMPARE(lobbies, 1);
    QVERIFY(form->Sound().Muted());
    QVERIFY(form->Frames().Timer2.isActive());
  }

  void aKeyStartsTheTimersButDrawsNothingBeforeTheGame() {
    auto form = MakeForm();
    QVERIFY(!form->Frames().Timer1.isActive());
    QVERIFY(!form->Frames().Timer2.isActive());
    Press(form.get(), Qt::Key_A, "a");
    QVERIFY(form->Frames().Timer1.isActive());
    QVERIFY(form->Frames().Timer2.isActive());
    QCOMPARE(ScreenPixel(*form, 400, 300), ColorRefTo565(Rgb(255, 0, 0)));  // still the title
  }

  // Held Enter keeps firing through X11's auto-repeat, whose releases Qt
  // mostly flags, and now and then reports as real key-ups followed by the
  // repeat's press at the same timestamp.
  void enterHeldThroughAutoRepeatKeepsFiring() {
    auto form = MakeForm();
    World(*form).FMySlot = 1;
    Press(form.get(), Qt::Key_Return, {}, false, 1000);
    World(*form).Players[1].Firing = 1;  // as the next tick sets it
    for (ulong time = 1660; time < 1900; time += 40) {
      const bool flagged = time % 80 == 20;  // every other pair comes unflagged
      Release(form.get(), Qt::Key_Return, flagged, time);
      QTest::qWait(5);  // a tick may fall in between
      QCOMPARE(int(World(*form).FHeld.Fire), 1);
      Press(form.get(), Qt::Key_Return, {}, true, time);
    }
    QTest::qWait(TKeyRepeatFilter::RepeatPairWaitMs + 20);
    QCOMPARE(int(World(*form).FHeld.Fire), 1);
    QCOMPARE(int(World(*form).Players[1].Firing), 1);

    // The real release counts once no press came with it.
    Release(form.get(), Qt::Key_Return, false, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(int(World(*form).FHeld.Fire), 0, 1000);
    QCOMPARE(int(World(*form).Players[1].Firing), 0);
    QVERIFY(FReporter.FErrors.empty());
  }

  // A waiting key-up counts before any other key, and a new press of the
  // same key later is a new press.
  void aReleaseCountsBeforeTheNextKey() {
    auto form = MakeForm();
    World(*form).FMySlot = 1;
    Press(form.get(), Qt::Key_Return, {}, false, 100);
    Release(form.get(), Qt::Key_Return, false, 200);
    Press(form.get(), Qt::Key_Right, {}, false, 200);
    QCOMPARE(int(World(*form).FHeld.Fire), 0);
    QCOMPARE(int(World(*form).FHeld.Right), 1);

    // Released and pressed again a moment later: a key-up between.
    Press(form.get(), Qt::Key_Return, {}, false, 300);
    World(*form).Players[1].Firing = 1;
    Release(form.get(), Qt::Key_Return, false, 400);
    Press(form.get(), Qt::Key_Return, {}, false, 401);
    QCOMPARE(int(World(*form).Players[1].Firing), 0);
    QCOMPARE(int(World(*form).FHeld.Fire), 1);
    QVERIFY(FReporter.FErrors.empty());
  }

  void theBuyKeyInBothLayouts() {
    auto form = MakeForm();
    for (const char* text : {"b", "И"}) {
      World(*form).FAmmo = 0;
      Press(form.get(), Qt::Key_B, QString::fromUtf8(text));
      QCOMPARE(int(World(*form).FAmmo), 100);
    }
    World(*form).FAmmo = 0;
    Press(form.get(), Qt::Key_N, "n");
    QCOMPARE(int(World(*form).FAmmo), 0);
  }

  void escapeBeforeAnyConnectionEnds() {
    auto form = MakeForm();
    QVERIFY(form->isVisible());
    Press(form.get(), Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QVERIFY(FReporter.FErrors.empty());
  }

  // Escape or the window system's close in the real modal lobby ends the
  // game window, so no window can keep the player in.
  void leavingTheLobbyEndsTheProgram_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("window close") << false;
  }
  void leavingTheLobbyEndsTheProgram() {
    QFETCH(bool, escape);
    auto form = MakeForm();
    form->Game().FShowLobby = [escape](TForm2& lobby) {
      QTimer::singleShot(0, &lobby, [&lobby, escape] {
        if (escape)
          QTest::keyClick(&lobby, Qt::Key_Escape);
        else
          lobby.close();
      });
      lobby.exec();
    };
    form->Game().NewGameDlg();
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Frames().Timer2.isActive());
    QVERIFY(FReporter.FErrors.empty());
  }

  // Closed with a slot, the lobby gives way to the game at once: the map
  // frame and the game timers, with no key pressed. Without a slot nothing.
  void theGameShowsWhenTheLobbyClosesWithASlot_data() {
    QTest::addColumn<bool>("slot");
    QTest::newRow("slot") << true;
    QTest::newRow("no slot") << false;
  }
  void theGameShowsWhenTheLobbyClosesWithASlot() {
    QFETCH(bool, slot);
    auto form = MakeForm();
    form->Game().FShowLobby = [&form, slot](TForm2& lobby) {
      if (slot)
        GiveSlot(*form, 1, "default.map");
      else
        World(*form).FMapName = "default.map";
      lobby.Button3Click();
    };
    form->Game().NewGameDlg();
    QVERIFY(form->isVisible());
    QCOMPARE(form->Frames().Timer1.isActive(), slot);
    QCOMPARE(form->Frames().Timer2.isActive(), slot);
    const TColorRef shown = slot ? Rgb(40, 40, 40) : Rgb(255, 0, 0);  // the map's tiles, else title 1
    QCOMPARE(ScreenPixel(*form, 400, 300), ColorRefTo565(shown));
  }

  // The frames between ticks come only while the game runs: not before
  // it, though a key has started the ticks, not while the lobby is shown
  // again, not after leaving; never with --frames tick.
  void theFrameTimerRunsOnlyWhileTheGameRuns_data() {
    AddFramesColumn();
    QTest::newRow("screen") << TFramePacing::Screen;
    QTest::newRow("tick") << TFramePacing::Tick;
  }
  void theFrameTimerRunsOnlyWhileTheGameRuns() {
    QFETCH(TFramePacing, frames);
    const bool screen = frames == TFramePacing::Screen;
    auto form = MakeForm(WithFrames(frames));
    Press(form.get(), Qt::Key_A, "a");
    QVERIFY(form->Frames().Timer2.isActive());
    QVERIFY(!form->Frames().Timer3.isActive());
    std::vector<bool> runningInLobby;
    form->Game().FShowLobby = [&form, &runningInLobby](TForm2& lobby) {
      runningInLobby.push_back(form->Frames().Timer3.isActive());
      GiveSlot(*form, 1, "default.map");  // the second time the game already has its slot
      lobby.Button3Click();
    };
    form->Game().NewGameDlg();
    QCOMPARE(form->Frames().Timer3.isActive(), screen);

    // No tick for a while: what is drawn now comes from Timer3 alone.
    form->Frames().Timer2.start(60000);
    int presents = 0;
    const auto present = form->Display().FOnPresent;
    form->Display().FOnPresent = [&presents, present] {
      ++presents;
      present();
    };
    QTest::qWait(250);
    if (screen)
      QVERIFY2(presents >= 5, qPrintable(QString::number(presents)));
    else
      QCOMPARE(presents, 0);

    form->Game().NewGameDlg();
    QCOMPARE(runningInLobby, (std::vector<bool>{false, false}));
    QCOMPARE(form->Frames().Timer3.isActive(), screen);
    Press(form.get(), Qt::Key_Escape);
    QVERIFY(!form->Frames().Timer3.isActive());
    QVERIFY(FReporter.FErrors.empty());
  }

  // A key draws at once with the tick's fraction now: at the screen's rate
  // the run it starts shows in that frame; with --frames tick the frame is
  // the world as it stands, as it always was, until the tick moves it.
  // Either way the drawing moves nothing of the rules.
  void aKeyShowsAtOnceOnlyAtTheScreensRate_data() {
    AddFramesColumn();
    QTest::newRow("screen") << TFramePacing::Screen;
    QTest::newRow("tick") << TFramePacing::Tick;
  }
  void aKeyShowsAtOnceOnlyAtTheScreensRate() {
    QFETCH(TFramePacing, frames);
    // A floor under the soldier's feet, nothing animated.
    WriteFile(std::filesystem::path(FDir->Path().toStdString()) / "maps" / "floor.map",
              TMapBuilder('1').Title("Floor").Rows(4, 4, '5').Text());
    auto form = MakeForm(WithFrames(frames));
    form->Game().FShowLobby = [&form](TForm2& lobby) {
      GiveSlot(*form, 1, "floor.map");
      World(*form).Players[1] = TPlayerState{100, 0, DirRight, 0, TeamTerrorists, 0, FullHealth};
      lobby.Button3Click();
    };
    form->Game().NewGameDlg();
    // The tick stays away, so the fraction grows to a whole tick.
    form->Frames().Timer2.start(60000);
    QTest::qWait(TickMs + 50);
    const std::vector<uint16_t> before = Screen(*form);
    Press(form.get(), Qt::Key_Right);
    QCOMPARE(Screen(*form) != before, frames == TFramePacing::Screen);
    QTest::qWait(50);
    QCOMPARE(World(*form).Players[1].X, 100);
    QCOMPARE(World(*form).Players[1].Y, 0);
  }

  // The own soldier is on the screen in the first frame after the lobby's
  // OK, before any key: the handshake gave it its team's facing.
  void theOwnSoldierIsInTheFirstFrameAfterOk_data() {
    QTest::addColumn<TLobbyTeam>("team");
    AddFramesColumn();
    QTest::addColumn<QPoint>("middle");  // of the sprite at the team's spawn
    QTest::newRow("Terrorists") << TLobbyTeam::Terrorists << TFramePacing::Screen << QPoint(30, 30);
    QTest::newRow("CounterTerrorists") << TLobbyTeam::CounterTerrorists << TFramePacing::Screen << QPoint(760, 560);
    QTest::newRow("Terrorists, tick") << TLobbyTeam::Terrorists << TFramePacing::Tick << QPoint(30, 30);
  }
  void theOwnSoldierIsInTheFirstFrameAfterOk() {
    QFETCH(TLobbyTeam, team);
    QFETCH(TFramePacing, frames);
    QFETCH(QPoint, middle);
    THeadlessServer server;
    QDir(FDir->Path()).mkpath("server/maps");
    QVERIFY(QFile::copy(FDir->FilePath("maps/default.map"), FDir->FilePath("server/maps/default.map")));
    QVERIFY(server.StartServer(DORVEX_SERVER_BIN, FDir->FilePath("server").toStdString()));
    TClientOptions options = WithFrames(frames);
    options.Port = server.FPort;
    auto form = MakeForm(options);
    form->Timer4.stop();  // no title picture while the lobby waits
    std::optional<uint16_t> first;
    const auto present = form->Display().FOnPresent;
    form->Display().FOnPresent = [&first, &form, middle, present] {
      if (!first) first = ScreenPixel(*form, middle.x(), middle.y());
      present();
    };
    bool joined = false;
    form->Game().FShowLobby = [team, &joined](TForm2& lobby) { joined = JoinFromLobby(lobby, team, WaitMs); };
    form->Game().NewGameDlg();
    QVERIFY(joined);
    QVERIFY(first.has_value());
    QCOMPARE(*first, ColorRefTo565(Rgb(200, 0, 0)));  // the sheet's colour, not the map's
    QVERIFY(FReporter.FErrors.empty());
  }

  void theAnnouncedMapIsLoadedAfterTheLobby() {
    auto form = MakeForm();
    form->Game().FShowLobby = [&form](TForm2&) { World(*form).FMapName = "default.map"; };
    form->Game().NewGameDlg();
    QCOMPARE(int(World(*form).FPassable.At(600, 800)), 1);
    QVERIFY(form->Display().FDDSMap != nullptr);

    auto other = MakeForm();
    other->Game().FShowLobby = [&other](TForm2&) { World(*other).FMapName = "missing.map"; };
    other->Game().NewGameDlg();
    QCOMPARE(int(World(*other).FPassable.At(300, 300)), 0);
    QVERIFY(other->Display().FDDSMap == nullptr);
    QVERIFY(FReporter.FErrors.empty());
  }

  // Two clients through the real server: a move of one reaches the other,
  // and a shot of one lowers the other's health in both.
  void twoClientsPlay() {
    THeadlessServer server;
    QDir(FDir->Path()).mkpath("server/maps");
    QVERIFY(QFile::copy(FDir->FilePath("maps/default.map"), FDir->FilePath("server/maps/default.map")));
    QVERIFY(server.StartServer(DORVEX_SERVER_BIN, FDir->FilePath("server").toStdString()));
    TClientOptions options;
    options.Port = server.FPort;

    auto join = [](TForm1& form, TLobbyTeam team) {
      form.Game().FShowLobby = [team](TForm2& lobby) { JoinFromLobby(lobby, team, WaitMs); };
      form.Game().NewGameDlg();
    };
    auto a = MakeForm(options);
    auto b = MakeForm(options);
    join(*a, TLobbyTeam::Terrorists);
    join(*b, TLobbyTeam::CounterTerrorists);
    QCOMPARE(int(World(*a).FMySlot), 1);
    QCOMPARE(int(World(*b).FMySlot), 2);
    QCOMPARE(int(a->Session().FGameRunning), 1);
    QCOMPARE(int(World(*a).FPassable.At(100, 100)), 1);

    // The lobby's OK started the ticks; both fall to the screen bottom (54 ticks for a).
    QVERIFY(a->Frames().Timer2.isActive());
    QVERIFY(b->Frames().Timer2.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(World(*b).Players[1].Y, 540, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(World(*a).Players[2].Y, 540, WaitMs);
    Press(a.get(), Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(World(*a).Players[1].X > 0, WaitMs);
    Release(a.get(), Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(World(*b).Players[1].X, World(*a).Players[1].X, WaitMs);
    QCOMPARE(int(World(*b).Players[1].Dir), int(DirRight));

    // Facing right along the bottom row, the shots fly into b.
    Press(a.get(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(World(*b).Players[2].Health < 100, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(World(*a).Players[2].Health < 100, WaitMs);
    QVERIFY(World(*a).FMoney > 0);
    Release(a.get(), Qt::Key_Return);
  }

  // A player whose client stops (here it is gone without a leave line) is
  // taken off the other screens after three silent seconds.
  void aPlayerWhoseLinesStopVanishes() {
    THeadlessServer server;
    QDir(FDir->Path()).mkpath("server/maps");
    QVERIFY(QFile::copy(FDir->FilePath("maps/default.map"), FDir->FilePath("server/maps/default.map")));
    QVERIFY(server.StartServer(DORVEX_SERVER_BIN, FDir->FilePath("server").toStdString()));
    TClientOptions options;
    options.Port = server.FPort;
    auto a = MakeForm(options);
    a->Game().FShowLobby = [](TForm2& lobby) { JoinFromLobby(lobby, TLobbyTeam::Terrorists, WaitMs); };
    a->Game().NewGameDlg();
    QCOMPARE(int(World(*a).FMySlot), 1);

    TTestClient b(server.FPort);
    QVERIFY(!b.Next().empty());  // its handshake: slot 2
    const std::string line = "2/400/300/4/0/1/0/100/";
    b.Send(line);
    const uint16_t map = ScreenPixel(*a, 430, 330);
    QTRY_VERIFY_WITH_TIMEOUT(IsPresent(World(*a), 2) && World(*a).Players[2].X == 400, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenPixel(*a, 430, 330) != map, WaitMs);  // drawn
    const uint16_t drawn = ScreenPixel(*a, 430, 330);

    b.Close();  // no leave line: a client that crashed
    QTRY_VERIFY_WITH_TIMEOUT(!IsPresent(World(*a), 2), 3 * WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenPixel(*a, 430, 330) != drawn, WaitMs);
    QCOMPARE(int(World(*a).Players[2].Health), 100);  // kept, only not shown
  }
};

QTEST_MAIN(ClientWindowTest)
#include "ClientWindowTest.moc"
