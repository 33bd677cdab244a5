// ClientDorvex: the game.
#include <QApplication>
#include <QImage>

#include <iostream>

#include "client/ClientOptions.h"
#include "client/ClientUnit1.h"
#include "platform/MessageBoxReporter.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseClientOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::cerr << "ClientDorvex: " << error << std::endl;
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("ClientDorvex");
  TMessageBoxReporter reporter;

  QImage title1(":/title1.png");
  TForm1 form(reporter, title1, *options);
  reporter.SetParent(&form);
  if (options->Windowed) {
    form.resize(800, 600);
    form.show();
  } else {
    form.showFullScreen();
  }
  form.FormCreate();
  return app.exec();
}
