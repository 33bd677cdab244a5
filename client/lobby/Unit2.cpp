#include "client/lobby/Unit2.h"

#include <QApplication>

#include <algorithm>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "client/net/ClientConnection.h"
#include "platform/Cp1251.h"
#include "platform/Reporter.h"
#include "platform/WindowFonts.h"
#include "resources/Logo.h"

namespace {

const char* const HelpLines[] = {
    "Для движения игрока используйте клавиши:",
    " \"вверх\",\"вниз\",\"вправо\",\"влево\".",
    "Для стрельбы: \"Enter\".",
    "Каждое попадание дает вам деньги.",
    "Для покупки патронов идите на базу и",
    "нажмите клавишу:",
    " \"B\"",
    "Для прыжка: клавиша \"Space\". ",
    "Совет: стреляйте одиночными.",
};

QPlainTextEdit* BlackMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  QPalette p = memo->palette();
  p.setColor(QPalette::Base, Qt::black);
  p.setColor(QPalette::Text, Qt::yellow);
  memo->setPalette(p);
  memo->setFont(WindowFont("MS Sans Serif", 11, true));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

QLabel* Label(const QString& text, QWidget* parent, int x, int y, int w, int h) {
  auto* label = new QLabel(text, parent);
  // Wider where the font needs it, so no caption is cut.
  label->setGeometry(x, y, std::max(w, label->sizeHint().width()), h);
  return label;
}

QPushButton* Button(const QString& text, QWidget* parent, int x, int y, int w, int h) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(x, y, w, h);
  return button;
}

}  // namespace

TForm2::TForm2(TWorld& world, TClientConnection& connection, TErrorReporter& reporter,
               const QImage* imageBuf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      FWorld(world), FConnection(connection), FReporter(reporter), FImageBuf(imageBuf) {
  setFixedSize(336, 233);
  setFont(WindowFont("MS Sans Serif", 11));
  setAutoFillBackground(true);
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);

  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 0, 337, 233);
  Label1 = Label("Выберите команду и нажмите кнопку \"OK\"", Panel1, 8, 0, 219, 13);
  Image1 = Label("", Panel1, 37, 16, 60, 65);
  Button4 = Button("Terrorists", Panel1, 104, 16, 97, 25);
  Button5 = Button("CounterTerrorists", Panel1, 104, 48, 97, 25);
  Image2 = Label("", Panel1, 208, 16, 105, 25);
  Image2->setPixmap(DorvexLogo());
  Button6 = Button("OK", Panel1, 224, 48, 75, 25);
  Memo2 = BlackMemo(Panel1);
  Memo2->setGeometry(16, 88, 305, 137);
  Memo2->setReadOnly(true);
  QStringList help;
  for (const char* line : HelpLines) help << QString::fromUtf8(line);
  Memo2->setPlainText(help.join('\n'));
  setTabOrder(Button4, Button5);
  setTabOrder(Button5, Button6);
  setTabOrder(Button6, Memo2);

  Panel2 = new QWidget(this);
  Panel2->setGeometry(0, 0, 337, 233);
  Panel2->hide();
  Label4 = Label("Введите IP-адрес сервера или нажмите кнопку поиск сервера", Panel2, 11, 8, 318, 13);
  Label3 = Label("IP", Panel2, 8, 32, 10, 13);
  Edit1 = new QLineEdit("127.0.0.1", Panel2);
  Edit1->setGeometry(24, 32, 265, 21);
  Button1 = Button("Connect", Panel2, 24, 56, 73, 25);
  Button2 = Button("Search server", Panel2, 120, 56, 73, 25);
  Button2->setEnabled(false);  // never enabled
  Button3 = Button("OK", Panel2, 216, 56, 73, 25);
  Button3->setEnabled(false);
  Label2 = Label("", Panel2, 24, 88, 265, 13);
  Memo1 = BlackMemo(Panel2);
  Memo1->setGeometry(24, 112, 265, 89);
  Label5 = Label("v0.3b 24.11.2004", Panel2, 32, 200, 84, 13);
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Memo1);

  // No default button: Enter and Escape must not close the lobby.
  for (QPushButton* b : {Button4, Button5, Button6, Button1, Button2, Button3}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm2::Button6Click);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);

  FPreview = QImage(60, 65, QImage::Format_ARGB32);
  FPreview.fill(Qt::transparent);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FActivated) return;
  FActivated = true;
  FormActivate();
}

void TForm2::CopyPreview(int sourceTop) {
  if (FImageBuf && !FImageBuf->isNull()) {
    // Pixel for pixel; the sheet's cyan lets the dialog show through.
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (!FImageBuf->valid(x, sourceTop + y)) continue;
        const QRgb c = FImageBuf->pixel(x, sourceTop + y);
        const bool cyan = qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 255;
        FPreview.setPixel(x, y, cyan ? qRgba(0, 0, 0, 0) : (c | 0xFF000000u));
      }
    }
  }
  Image1->setPixmap(QPixmap::fromImage(FPreview));
}

void TForm2::FormActivate() {
  CopyPreview(0);
  const std::filesystem::path path = FWorld.FBaseDir / "settings.txt";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  RunHandler(FReporter, [&] {
    ComboBox1.LoadFromFile(path);
    Edit1->setText(ComboBox1.Count() > 0 ? QString::fromStdString(Cp1251ToUtf8(ComboBox1.Strings(0)))
                                         : QString());
  });
}

void TForm2::Button4Click() {
  FWorld.FTeam = "0";
  CopyPreview(0);
}

void TForm2::Button5Click() {
  FWorld.FTeam = "1";
  // 120, not the 121 the frame draws team 1 from.
  CopyPreview(120);
}

void TForm2::Button6Click() {
  Panel1->hide();
  Panel2->show();
}

void TForm2::Button1Click() {
  FConnection.Connect(Utf8ToCp1251(Edit1->text().toStdString()));
}

void TForm2::Button3Click() {
  accept();
  if (FWorld.FCallsign != "0") FWorld.FGameRunning = 1;
}

void TForm2::ServerFound(const std::string& status, const std::vector<std::string>& lines) {
  Label2->setText(QString::fromStdString(status));
  QStringList text;
  for (const auto& line : lines) text << QString::fromStdString(line);
  Memo1->setPlainText(text.join('\n'));
  Button3->setEnabled(true);
  Button1->setEnabled(false);
}
