// ClientDorvex: the game.
#include <QApplication>
#include <QImage>
#include <QScreen>

#include <cstdio>
#include <iostream>

#include "client/AutoJoin.h"
#include "client/ClientOptions.h"
#include "client/ClientUnit1.h"
#include "platform/MessageBoxReporter.h"
#include "platform/Translations.h"
#include "resources/Icon.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Built from the raw arguments before the command line is read, but installed only at the step
  // after QApplication exists.
  TTranslations translations(args, "ClientDorvex", std::cerr);
  TClientOptions options;
  TCommandLine line = ClientCommandLine(options);
  // A returned status ends the program with it before QApplication is created, so no window is
  // ever made.
  if (const auto status = ReadCommandLine(line, args, std::cout, std::cerr)) return *status;
  QApplication app(argc, argv);
  translations.Install();
  QApplication::setApplicationName("ClientDorvex");
  QApplication::setWindowIcon(DorvexIcon());
  TMessageBoxReporter reporter;

  QImage title1(":/title1.png");
  TForm1 form(reporter, title1, options);
  // From here on the reporter's message boxes have the game window as their parent.
  reporter.SetParent(&form);
  if (const TAutoJoin autoJoin = AutoJoinWanted(); autoJoin != TAutoJoin::Off) {
    // Replaces the lobby hook only when autojoin is wanted; the lambda holds the form by
    // reference, which stays valid because the form outlives app.exec().
    form.Game().FShowLobby = [&form, autoJoin](TForm2& lobby) {
      AutoJoinLobby(lobby);
      const bool playing = form.Game().Playing();
      if (playing && autoJoin == TAutoJoin::Play) AutoPlay(form);
      // The outcome goes to stdout and is flushed at once, so whatever reads the output sees it
      // while the game keeps running.
      std::printf("autojoin %s\n", playing ? "playing" : "failed");
      std::fflush(stdout);
    };
  }
  if (options.Windowed) {
    form.resize(800, 600);
    form.show();
  } else {
    // Without a window manager nobody acts on the full-screen request:
    // the window takes the screen's geometry itself.
    form.setGeometry(form.screen()->geometry());
    form.showFullScreen();
  }
  // Without a window manager nobody gives the window the keyboard either.
  form.activateWindow();
  // Runs only after the window is shown and activated.
  form.FormCreate();
  return app.exec();
}
