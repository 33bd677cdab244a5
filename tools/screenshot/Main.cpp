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
#include "world/Keyboard.h"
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
    form.FShowLobby = [team](TForm2& lobby) { JoinFromLobby(lobby, team, SlotWaitMs); };
    form.FormCreate();
    form.NewGameDlg();
  };
  TClientOptions optionsA = options, optionsB = options;
  optionsA.Name = "Anna";
  optionsB.Name = "Boris";
  TForm1 a(reporter, title1, optionsA), b(reporter, title1, optionsB);
  a.resize(800, 600);
  join(a, TLobbyTeam::Terrorists);
  join(b, TLobbyTeam::CounterTerrorists);
  if (a.FWorld->FMySlot == 0 || b.FWorld->FMySlot == 0) {
    std::cerr << "screenshot: no slot from the server on port " << options.Port << std::endl;
    return 1;
  }

  // A short scene: both walk toward the middle, then open fire.
  a.FormKeyDown(VkRight);
  b.FormKeyDown(VkLeft);
  QTimer::singleShot(2500, [&] { a.FormKeyUp(VkRight); a.FormKeyDown(VkEnter); });
  QTimer::singleShot(3000, [&] { b.FormKeyUp(VkLeft); b.FormKeyDown(VkUp); });
  QTimer::singleShot(3600, [&] { b.FormKeyUp(VkUp); b.FormKeyDown(VkEnter); });
  QTimer::singleShot(4400, [&] {
    const bool saved = a.grab().toImage().save(out);
    std::cout << (saved ? "saved " : "could not save ") << out.toStdString() << std::endl;
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
