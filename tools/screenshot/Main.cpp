// Takes a picture of a real game frame: two clients join a running server
// (headless, on --port), walk and shoot for a few seconds, and the first
// client's window is saved as the player sees it, the names and the match
// overlay included. Run from game/.
//   screenshot --port N --out FILE.png
#include <QApplication>
#include <QTimer>

#include <iostream>
#include <memory>

#include "client/ClientUnit1.h"
#include "client/display/Bitmaps.h"
#include "client/lobby/Unit2.h"
#include "platform/Reporter.h"
#include "tests/support/LobbyJoin.h"

namespace {

constexpr int SlotWaitMs = 5000;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TClientOptions options;
  options.Windowed = true;
  QString out = "screenshot.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--port") options.Port = static_cast<uint16_t>(std::stoi(argv[i + 1]));
    if (a == "--out") out = argv[i + 1];
  }
  TCapturingReporter reporter;
  const QImage title1(800, 600, QImage::Format_RGB32);

  auto join = [](TForm1& form, TLobbyTeam team) {
    form.Game().FShowLobby = [team](TForm2& lobby) { JoinFromLobby(lobby, team, SlotWaitMs); };
    form.FormCreate();
    form.Game().NewGameDlg();
  };
  // Keys as the window hands them on.
  const auto press = [](TForm1& form, Qt::Key key) { form.Input().KeyPress(TKeyEvent{key, {}, false, 0}); };
  const auto release = [](TForm1& form, Qt::Key key) { form.Input().KeyRelease(TKeyEvent{key, {}, false, 0}); };
  TClientOptions optionsA = options, optionsB = options;
  optionsA.Name = "Anna";
  optionsB.Name = "Boris";
  TForm1 a(reporter, title1, optionsA), b(reporter, title1, optionsB);
  a.resize(800, 600);
  join(a, TLobbyTeam::Terrorists);
  join(b, TLobbyTeam::CounterTerrorists);
  if (!a.Game().Playing() || !b.Game().Playing()) {
    std::cerr << "screenshot: no slot from the server on port " << options.Port << std::endl;
    return 1;
  }

  // A short scene: both walk toward the middle, then open fire.
  press(a, Qt::Key_Right);
  press(b, Qt::Key_Left);
  QTimer::singleShot(2500, [&] { release(a, Qt::Key_Right); press(a, Qt::Key_Return); });
  QTimer::singleShot(3000, [&] { release(b, Qt::Key_Left); press(b, Qt::Key_Up); });
  QTimer::singleShot(3600, [&] { release(b, Qt::Key_Up); press(b, Qt::Key_Return); });
  QTimer::singleShot(4400, [&] {
    const bool saved = a.grab().toImage().save(out);
    std::cout << (saved ? "saved " : "could not save ") << out.toStdString() << std::endl;
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
