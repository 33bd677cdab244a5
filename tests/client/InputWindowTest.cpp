// The game window's keys and pads, offscreen: rebound keys, and SDL's virtual
// joystick, laid out as a game controller, plugged into a playing window and
// read by its pad shell; the rules hear what the keyboard's keys give them.
#include <QKeyEvent>
#include <QtTest>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "client/ClientUnit1.h"
#include "client/lobby/Unit2.h"
#include "platform/Reporter.h"
#include "tests/support/Files.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Handshake.h"
#include "tests/support/MapBuilder.h"

namespace {

constexpr int WaitMs = 2000;

void Key(QWidget* w, QEvent::Type type, int key) {
  QKeyEvent e(type, key, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A pad with every button and axis of SDL's game controller, at rest.
class TVirtualPad {
public:
  TVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Dorvex test pad";
    FIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (FIndex >= 0) FJoystick = SDL_JoystickOpen(FIndex);
  }
  ~TVirtualPad() { Unplug(); }

  bool Valid() const { return FJoystick != nullptr; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(FJoystick, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  // Raw values: a trigger rests at -32768 and is fully in at 32767.
  void Axis(SDL_GameControllerAxis axis, int value) { SDL_JoystickSetVirtualAxis(FJoystick, axis, Sint16(value)); }
  void Unplug() {
    if (!FJoystick) return;
    SDL_JoystickClose(FJoystick);
    SDL_JoystickDetachVirtual(FIndex);
    FJoystick = nullptr;
  }

private:
  int FIndex = -1;
  SDL_Joystick* FJoystick = nullptr;
};

}  // namespace

class InputWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TGameFolder> FDir;
  TCapturingReporter FReporter;

  // Playing on a floor, the soldier standing on it, the clock stopped so
  // only the pad moves anything.
  std::unique_ptr<TForm1> Playing() {
    WriteFile(std::filesystem::path(FDir->Path().toStdString()) / "maps" / "floor.map",
              TMapBuilder('1').Title("Floor").Rows(4, 4, '5').Text());
    TClientOptions options;
    options.Windowed = true;
    QImage title(800, 600, QImage::Format_RGB32);
    auto form = std::make_unique<TForm1>(FReporter, title, options);
    form->Game().FShowLobby = [&form](TForm2& lobby) {
      TGameClient& client = form->Game().Client();
      client.ChooseTeam(TeamTerrorists);
      client.Receive(Handshake(1, "floor.map", 1));
      client.World().Players[1] = TPlayerState{100, 0, DirRight, 0, TeamTerrorists, 0, FullHealth};
      lobby.Button3Click();
    };
    form->resize(800, 600);
    form->show();
    form->FormCreate();
    form->Timer4.stop();
    form->Game().NewGameDlg();
    TFrameLoop& frames = form->Frames();
    for (QTimer* timer : {&frames.Timer1, &frames.Timer2, &frames.Timer3}) timer->stop();
    return form;
  }

private slots:
  void initTestCase() { QVERIFY2(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0, SDL_GetError()); }
  void cleanupTestCase() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
  void init() {
    FDir = std::make_unique<TGameFolder>();
    QVERIFY(FDir->Valid());
    FReporter = TCapturingReporter();
  }
  void cleanup() { FDir.reset(); }

  // Plugged in during play: read at once, then each control as the key it
  // stands for; unplugged holding keys: they are let go of.
  void aPadPluggedInPlays() {
    auto form = Playing();
    TWorld& world = form->Game().Client().World();
    QCOMPARE(form->Input().Pads().PadCount(), 0);
    QCOMPARE(form->Input().Pads().PollInterval(), TPadInput::IdlePollMs);

    TVirtualPad pad;
    QVERIFY2(pad.Valid(), SDL_GetError());
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    QTRY_COMPARE_WITH_TIMEOUT(form->Input().Pads().PadCount(), 1, WaitMs);
    QCOMPARE(form->Input().Pads().PollInterval(), TPadInput::PadPollMs);

    struct TFlag {
      const char* Name;
      uint8_t TPlayerInput::*Flag;
    };
    const TFlag left{"left", &TPlayerInput::Left}, right{"right", &TPlayerInput::Right},
        up{"up", &TPlayerInput::Up}, down{"down", &TPlayerInput::Down}, fire{"fire", &TPlayerInput::Fire};
    const auto held = [&](std::initializer_list<TFlag> on) {
      for (const TFlag& flag : {left, right, up, down, fire}) {
        bool wanted = false;
        for (const TFlag& o : on) wanted = wanted || o.Flag == flag.Flag;
        if (int(world.FHeld.*flag.Flag) != int(wanted)) return false;
      }
      return true;
    };

    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    QTRY_VERIFY_WITH_TIMEOUT(held({left}), WaitMs);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    QTRY_VERIFY_WITH_TIMEOUT(held({down}), WaitMs);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    QTRY_VERIFY_WITH_TIMEOUT(held({}), WaitMs);

    // The stick: nothing inside the dead zone, a direction beyond it, the
    // diagonals as two arrows.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -6000);
    QTest::qWait(5 * TPadInput::PadPollMs);
    QVERIFY(held({}));
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    QTRY_VERIFY_WITH_TIMEOUT(held({left}), WaitMs);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
    QTRY_VERIFY_WITH_TIMEOUT(held({right, up}), WaitMs);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    QTRY_VERIFY_WITH_TIMEOUT(held({}), WaitMs);

    // The right trigger fires past half its travel.
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -100);
    QTest::qWait(5 * TPadInput::PadPollMs);
    QVERIFY(held({}));
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    QTRY_VERIFY_WITH_TIMEOUT(held({fire}), WaitMs);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    QTRY_VERIFY_WITH_TIMEOUT(held({}), WaitMs);

    // A jumps from the floor; X buys inside the own base.
    QCOMPARE(int(world.FJumping), 0);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    QTRY_VERIFY_WITH_TIMEOUT(world.FJumping != 0, WaitMs);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    world.Players[1].X = 10;
    world.Players[1].Y = 10;
    world.FAmmo = 0;
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    QTRY_COMPARE_WITH_TIMEOUT(int(world.FAmmo), 100, WaitMs);
    pad.Button(SDL_CONTROLLER_BUTTON_X, false);

    // Unplugged while running and firing: both let go of.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    QTRY_VERIFY_WITH_TIMEOUT(held({right, fire}), WaitMs);
    pad.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(held({}), WaitMs);
    QCOMPARE(form->Input().Pads().PadCount(), 0);
    QCOMPARE(form->Input().Pads().PollInterval(), TPadInput::IdlePollMs);
    QVERIFY(FReporter.FErrors.empty());
  }

  // The same action held on the keyboard and the pad: letting go of one
  // keeps it held until the other lets go too.
  void keyboardAndPadHoldTogether() {
    auto form = Playing();
    TWorld& world = form->Game().Client().World();
    TVirtualPad pad;
    QVERIFY2(pad.Valid(), SDL_GetError());
    QTRY_COMPARE_WITH_TIMEOUT(form->Input().Pads().PadCount(), 1, WaitMs);
    const int releaseWait = TKeyRepeatFilter::RepeatPairWaitMs + 5 * TPadInput::PadPollMs;

    Key(form.get(), QEvent::KeyPress, Qt::Key_Left);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    QTest::qWait(5 * TPadInput::PadPollMs);
    Key(form.get(), QEvent::KeyRelease, Qt::Key_Left);
    QTest::qWait(releaseWait);
    QCOMPARE(int(world.FHeld.Left), 1);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    QTRY_COMPARE_WITH_TIMEOUT(int(world.FHeld.Left), 0, WaitMs);

    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    QTRY_COMPARE_WITH_TIMEOUT(int(world.FHeld.Right), 1, WaitMs);
    Key(form.get(), QEvent::KeyPress, Qt::Key_Right);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    QTest::qWait(releaseWait);
    QCOMPARE(int(world.FHeld.Right), 1);
    Key(form.get(), QEvent::KeyRelease, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(int(world.FHeld.Right), 0, WaitMs);
  }

  // A rebound key: the new key does the action, the old one nothing, and the
  // rules hear the action as they did from the default key.
  void aReboundKeyReachesTheRulesAsBefore() {
    auto form = Playing();
    TWorld& world = form->Game().Client().World();
    QVERIFY(!form->Input().Keys().Rebind(TAction::Fire, Qt::Key_F));
    QVERIFY(!form->Input().Keys().Rebind(TAction::Buy, Qt::Key_G));
    Key(form.get(), QEvent::KeyPress, Qt::Key_Return);
    QCOMPARE(int(world.FHeld.Fire), 0);
    world.Players[1].X = 10;
    world.Players[1].Y = 10;
    world.FAmmo = 0;
    Key(form.get(), QEvent::KeyPress, Qt::Key_B);
    QCOMPARE(int(world.FAmmo), 0);
    Key(form.get(), QEvent::KeyPress, 0x41F);  // П: G's key in the Russian layout
    QCOMPARE(int(world.FAmmo), 100);
    Key(form.get(), QEvent::KeyPress, Qt::Key_F);
    QCOMPARE(int(world.FHeld.Fire), 1);
    Key(form.get(), QEvent::KeyRelease, Qt::Key_F);
    QTRY_COMPARE_WITH_TIMEOUT(int(world.FHeld.Fire), 0, WaitMs);
  }
};

QTEST_MAIN(InputWindowTest)
#include "InputWindowTest.moc"
