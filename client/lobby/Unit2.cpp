/*
 * The lobby: one frameless, fixed-size dialog with two pages, each a panel covering the whole
 * window, and only one shown at a time. Panel1 picks the team and the name, shows the key help and
 * opens the Controls page. After Button6 checks the name, Panel2 takes a server address or
 * searches for one, and Button1 hands the address, with a port for a picked server, to FOnConnect.
 * The owner answers through ServerFound, which enables OK, or through ConnectFailed. Button3
 * accepts with the team and name that Choice returns, reject ends with QuitResult, and Restart
 * puts every control back to the first page.
 */
#include "client/lobby/Unit2.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "client/KeyMap.h"
#include "client/input/KeyFile.h"
#include "client/lobby/ControlsPage.h"
#include "client/match/NameChoice.h"
#include "client/match/Reasons.h"
#include "protocol/MatchText.h"
#include "platform/Cp1251.h"
#include "platform/DottedAddress.h"
#include "platform/OwnFiles.h"
#include "platform/Reporter.h"
#include "platform/WindowFonts.h"
#include "resources/Logo.h"
#include "world/Teams.h"

namespace {

// Translated where shown (TForm2::tr); %1.. are the keys (KeyHelp).
const char* const HelpLines[] = {
    QT_TRANSLATE_NOOP("TForm2", "Для движения игрока используйте клавиши:"),
    QT_TRANSLATE_NOOP("TForm2", " \"%1\",\"%2\",\"%3\",\"%4\"."),
    QT_TRANSLATE_NOOP("TForm2", "Для стрельбы: \"%1\"."),
    QT_TRANSLATE_NOOP("TForm2", "Каждое попадание дает вам деньги."),
    QT_TRANSLATE_NOOP("TForm2", "Для покупки патронов идите на базу и"),
    QT_TRANSLATE_NOOP("TForm2", "нажмите клавишу:"),
    " \"%1\"",
    QT_TRANSLATE_NOOP("TForm2", "Для прыжка: клавиша \"%1\". "),
    QT_TRANSLATE_NOOP("TForm2", "Совет: стреляйте одиночными."),
    QT_TRANSLATE_NOOP("TForm2", "Чат: \"T\" всем, \"Y\" своей команде;"),
    QT_TRANSLATE_NOOP("TForm2", "счёт: держите \"Tab\"."),
};

// The help's word for an action's key: a default key as the help always
// named it, another (or none) by its name.
QString KeyHelpWord(const TKeyBindings& keys, TAction action) {
  const int key = keys.KeyOf(action);
  // A key moved away from its default is named by KeyName; only a default key keeps the help's own
  // word. For example, Fire on its default reads Enter, and Fire moved elsewhere reads that key's
  // name.
  if (key != keys.Defaults()[ActionIndex(action)]) return KeyName(key);
  switch (action) {
    case TAction::Up: return TForm2::tr("вверх");
    case TAction::Down: return TForm2::tr("вниз");
    case TAction::Right: return TForm2::tr("вправо");
    case TAction::Left: return TForm2::tr("влево");
    case TAction::Fire: return "Enter";
    case TAction::Jump: return "Space";
    case TAction::Buy: return "B";
    // Leave has no word of its own and falls through to its key's name; the help never asks for
    // it.
    case TAction::Leave: break;
  }
  return KeyName(key);
}

QString KeyHelp(const TKeyBindings& keys) {
  const auto word = [&keys](TAction action) { return KeyHelpWord(keys, action); };
  QStringList help;
  // Each line is translated before the keys are filled in, so the %1 markers are in the translated
  // text; the line at index 6 goes through tr as well and comes back unchanged.
  for (const char* line : HelpLines) help << TForm2::tr(line);
  // The indexes follow HelpLines' order: a line inserted there shifts which line each arg fills.
  help[1] = help[1].arg(word(TAction::Up), word(TAction::Down), word(TAction::Right), word(TAction::Left));
  help[2] = help[2].arg(word(TAction::Fire));
  help[6] = help[6].arg(word(TAction::Buy));
  help[7] = help[7].arg(word(TAction::Jump));
  return help.join('\n');
}

// Black with bold yellow text, like the information boxes.
void BlackLook(QWidget* widget) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Base, Qt::black);
  p.setColor(QPalette::Text, Qt::yellow);
  widget->setPalette(p);
  widget->setFont(WindowFont("MS Sans Serif", 11, true));
}

QPlainTextEdit* BlackMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  BlackLook(memo);
  // With no wrapping, each help line stays one line, and a longer one scrolls sideways.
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

TForm2::TForm2(const TSession& session, TErrorReporter& reporter, const QImage* imageBuf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      FSession(session), FReporter(reporter), FImageBuf(imageBuf) {
  setFixedSize(336, 233);
  setFont(WindowFont("MS Sans Serif", 11));
  setAutoFillBackground(true);
  QPalette face = palette();
  // The window background takes the palette's button colour, giving the dialog the same face as
  // its buttons.
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);

  // Both panels sit at the window's origin at full size; hiding one and showing the other is how
  // the lobby changes page.
  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 0, 337, 233);
  Label1 = Label(tr("Выберите команду и нажмите кнопку \"OK\""), Panel1, 8, 0, 219, 13);
  // An empty label that CopyPreview fills with the chosen team's preview.
  Image1 = Label("", Panel1, 37, 16, 60, 65);
  Button4 = Button(tr("Terrorists"), Panel1, 104, 16, 97, 25);
  Button5 = Button(tr("CounterTerrorists"), Panel1, 104, 48, 97, 25);
  Image2 = Label("", Panel1, 208, 16, 105, 25);
  Image2->setPixmap(DorvexLogo());
  Button6 = Button("OK", Panel1, 224, 48, 75, 25);
  Label6 = Label(tr("Имя"), Panel1, 16, 92, 30, 13);
  EditName = new QLineEdit(Panel1);
  EditName->setGeometry(48, 88, 153, 21);
  // Far more than a name's 16 characters: the rule refuses the rest with its reason.
  EditName->setMaxLength(64);
  ButtonControls = Button(tr("Управление"), Panel1, 208, 86, 113, 25);
  Memo2 = BlackMemo(Panel1);
  Memo2->setGeometry(16, 114, 305, 111);
  Memo2->setReadOnly(true);
  // The help is filled from the bindings as they are now, and filled again on each show.
  ShowKeyHelp();
  setTabOrder(Button4, Button5);
  setTabOrder(Button5, Button6);
  setTabOrder(Button6, EditName);
  setTabOrder(EditName, ButtonControls);
  setTabOrder(ButtonControls, Memo2);

  Panel2 = new QWidget(this);
  Panel2->setGeometry(0, 0, 337, 233);
  // Panel2 starts hidden until Button6 swaps the panels.
  Panel2->hide();
  Label4 = Label(tr("Введите адрес или имя сервера, или нажмите поиск сервера"), Panel2, 11, 8, 318, 13);
  Label3 = Label("IP", Panel2, 8, 32, 10, 13);
  // The edit starts on the local address; FormActivate replaces it with settings.txt's first line
  // when the file exists, or clears it when the file has no lines.
  Edit1 = new QLineEdit("127.0.0.1", Panel2);
  Edit1->setGeometry(24, 32, 265, 21);
  Button1 = Button(tr("Connect"), Panel2, 24, 56, 73, 25);
  Button2 = Button(tr("Search server"), Panel2, 120, 56, 73, 25);
  Button3 = Button("OK", Panel2, 216, 56, 73, 25);
  // OK stays off until ServerFound enables it.
  Button3->setEnabled(false);
  Label2 = Label("", Panel2, 24, 88, 265, 13);
  Memo1 = BlackMemo(Panel2);
  Memo1->setGeometry(24, 112, 265, 89);
  Label5 = Label("v0.3b 24.11.2004", Panel2, 32, 200, 84, 13);
  // Page 2 has no free room: the found servers take Memo1's place, which
  // stays empty until a handshake fills it.
  ListBox1 = new QListWidget(Panel2);
  ListBox1->setGeometry(Memo1->geometry());
  BlackLook(ListBox1);
  ListBox1->hide();
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Memo1);
  setTabOrder(Memo1, ListBox1);

  // No default button: Enter must not close the lobby.
  for (QPushButton* b : {Button4, Button5, Button6, ButtonControls, Button1, Button2, Button3}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm2::Button6Click);
  connect(ButtonControls, &QPushButton::clicked, this, &TForm2::ButtonControlsClick);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
  connect(ListBox1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBox1Click(ListBox1->row(item)); });
  // Both a click and an activation, such as a double click or Enter on the row, pick the server.
  connect(ListBox1, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ListBox1Click(ListBox1->row(item)); });

  // CopyPreview writes a 60 by 60 block into this 60 by 65 image, so the bottom five rows stay
  // transparent.
  FPreview = QImage(60, 65, QImage::Format_ARGB32);
  FPreview.fill(Qt::transparent);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

// When the lobby has no bindings, the help shows DefaultKeyBindings' keys.
void TForm2::ShowKeyHelp() { Memo2->setPlainText(KeyHelp(FKeys ? *FKeys : DefaultKeyBindings())); }

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The keys are read after the lobby is made, and may change while it is hidden.
  ShowKeyHelp();
  // FormActivate runs on the first show only, so showing the lobby again keeps the name and
  // address as the player left them.
  if (FActivated) return;
  FActivated = true;
  FormActivate();
}

void TForm2::CopyPreview(int sourceTop) {
  if (FImageBuf && !FImageBuf->isNull()) {
    // Pixel for pixel; the sheet's cyan lets the dialog show through.
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        // A pixel outside the sheet is skipped, and FPreview keeps what it held there: transparent
        // at first, or the previous team's pixel.
        if (!FImageBuf->valid(x, sourceTop + y)) continue;
        const QRgb c = FImageBuf->pixel(x, sourceTop + y);
        const bool cyan = qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 255;
        // Every other pixel gets a full alpha byte, so it is drawn opaque.
        FPreview.setPixel(x, y, cyan ? qRgba(0, 0, 0, 0) : (c | 0xFF000000u));
      }
    }
  }
  // The pixmap is set even without a sheet, so Image1 shows the transparent preview.
  Image1->setPixmap(QPixmap::fromImage(FPreview));
}

void TForm2::FormActivate() {
  CopyPreview(0);
  // --name wins over the name remembered.
  if (EditName->text().isEmpty()) {
    // This is the same path that Button3Click writes the name to.
    const std::string name = ReadPlayerName(OwnFilePath(FSession.FBaseDir, FSession.FConfigDir, NameChoiceFileName));
    EditName->setText(QString::fromStdString(name));
  }
  const std::filesystem::path path = FSession.FBaseDir / "settings.txt";
  std::error_code ec;
  // Without settings.txt, Edit1 keeps its starting address.
  if (!std::filesystem::exists(path, ec)) return;
  RunHandler(FReporter, [&] {
    ComboBox1.LoadFromFile(path);
    // The file's line is CP1251 and is shown as UTF-8; Button1Click turns the edit's text back
    // into CP1251.
    Edit1->setText(ComboBox1.Count() > 0 ? QString::fromStdString(Cp1251ToUtf8(ComboBox1.Strings(0)))
                                         : QString());
  });
}

void TForm2::Button4Click() {
  // FTeam and the preview change together; Choice reports FTeam.
  FTeam = TeamTerrorists;
  CopyPreview(0);
}

void TForm2::Button5Click() {
  FTeam = TeamCounterTerrorists;
  // 120, not the 121 the frame draws team 1 from.
  CopyPreview(120);
}

void TForm2::ButtonControlsClick() {
  // Without bindings, the Controls button does nothing.
  if (!FKeys) return;
  TControlsPage page(*FKeys, OwnFilePath(FSession.FBaseDir, FSession.FConfigDir, KeyFileName), FSession.FConfigDir,
                     this);
  // The page changes *FKeys only when its OK saves; the help is redrawn either way.
  page.exec();
  ShowKeyHelp();
}

void TForm2::Button6Click() {
  const std::string name = EditName->text().toStdString();
  // An empty name is let through even when refused. Any other refused name keeps the player on
  // this page with the reason.
  if (const auto refusal = NameRefusal(name); refusal && !name.empty()) {
    const QString why = QString::fromStdString(ShownReason(std::string(*refusal)));
    FReporter.ShowMessage(tr("Это имя не подходит: %1").arg(why).toStdString());
    EditName->setFocus();
    return;
  }
  Panel1->hide();
  Panel2->show();
}

void TForm2::Button1Click() {
  const std::string address = Utf8ToCp1251(Edit1->text().toStdString());
  // A found server's port goes with its address while Edit1 still holds it.
  std::optional<quint16> port;
  // For example, after a row is picked, Edit1 holds exactly that server's dotted address and its
  // port goes along; once the text is edited to anything else, port stays empty.
  if (FPicked && address == FormatDottedIPv4(FPicked->Address)) port = FPicked->Port;
  // The last error is cleared before the new attempt; ConnectFailed fills the label again.
  Label2->clear();
  if (FOnConnect) FOnConnect(address, port);
}

void TForm2::Button2Click() {
  // A click while a search runs is ignored; Button2 also stays disabled until SearchDone.
  if (FSearch.Running()) return;
  Button2->setEnabled(false);
  Label2->setText(tr("Поиск серверов..."));
  FSearch.Start(SearchTargetsHere(), [this](const std::vector<TFoundServer>& servers) { SearchDone(servers); });
}

void TForm2::SearchDone(const std::vector<TFoundServer>& servers) {
  Button2->setEnabled(true);
  // FFound keeps the servers in the same order as ListBox1's rows, which ListBox1Click indexes by
  // row.
  FFound = servers;
  ListBox1->clear();
  for (const TFoundServer& server : servers) ListBox1->addItem(QString::fromStdString(FoundServerRow(server)));
  // The list takes Memo1's place only when it has something to show.
  ListBox1->setVisible(!servers.empty());
  Memo1->setVisible(servers.empty());
  Label2->setText(servers.empty() ? tr("Серверы не найдены") : tr("Найдено серверов: %1").arg(servers.size()));
}

void TForm2::ListBox1Click(int row) {
  // A row outside FFound, such as -1, is ignored.
  if (row < 0 || row >= static_cast<int>(FFound.size())) return;
  // FPicked holds its own copy, so a later search that replaces FFound leaves it as it is.
  FPicked = FFound[static_cast<std::size_t>(row)];
  Edit1->setText(QString::fromStdString(FormatDottedIPv4(FPicked->Address)));
}

void TForm2::Button3Click() {
  // OK comes on only with a slot: the game runs from here.
  accept();
  // Written only when it changed: a join with the name offered leaves the folder alone.
  const std::filesystem::path file = OwnFilePath(FSession.FBaseDir, FSession.FConfigDir, NameChoiceFileName);
  const std::string name = PlayerName();
  std::string error;
  // The folder is made only when the name differs from the file's, and WritePlayerName runs only
  // if MakeOwnFolder succeeded.
  if (name != ReadPlayerName(file) &&
      !(MakeOwnFolder(file, FSession.FConfigDir, &error) && WritePlayerName(file, name, &error)))
    std::fprintf(stderr, "ClientDorvex: %s\n",
                 tr("the name is not remembered: %1").arg(QString::fromStdString(error)).toUtf8().constData());
}

TLobbyChoice TForm2::Choice() const { return TLobbyChoice{FTeam, PlayerName()}; }

std::string TForm2::PlayerName() const {
  std::string name = EditName->text().toStdString();
  // A refused name comes back empty, including an empty one that Button6 let through.
  if (NameRefusal(name)) return {};
  return name;
}

void TForm2::reject() {
  FSearch.Stop();
  if (FOnLeave) FOnLeave();
  // The dialog ends with QuitResult, not QDialog's Rejected code.
  done(QuitResult);
}

void TForm2::ServerFound(const std::string& status, const std::vector<std::string>& lines) {
  // From now on only OK leads on: no further search, the information in view.
  FSearch.Stop();
  Button2->setEnabled(false);
  ListBox1->hide();
  Memo1->show();
  Label2->setText(QString::fromStdString(status));
  QStringList text;
  for (const auto& line : lines) text << QString::fromStdString(line);
  Memo1->setPlainText(text.join('\n'));
  Button3->setEnabled(true);
  // Connect is switched off along with search, so from here the only ways on are OK or leaving.
  Button1->setEnabled(false);
}

void TForm2::ConnectFailed(TConnectFailure failure, const std::string& hostTried, quint16 port) {
  const QString host = QString::fromStdString(Cp1251ToUtf8(hostTried));
  // The server is shown as host and port, e.g. a host with port 7777 reads as host:7777;
  // NotAnAddress, BadPort and IPv6 do not use it.
  const QString server = QString("%1:%2").arg(host).arg(port);
  QString text;
  switch (failure) {
    case TConnectFailure::NotAnAddress: text = tr("Нужен IP-адрес вида 192.168.0.1 или имя сервера"); break;
    case TConnectFailure::BadPort: text = tr("Порт после двоеточия: число от 1 до 65535"); break;
    case TConnectFailure::IPv6: text = tr("Адреса IPv6 не подходят: нужен IPv4 или имя"); break;
    case TConnectFailure::UnknownHost: text = tr("Сервер с именем %1 не найден").arg(host); break;
    case TConnectFailure::Refused: text = tr("Сервер %1 отказал в соединении").arg(server); break;
    case TConnectFailure::NoAnswer: text = tr("Сервер %1 не отвечает").arg(server); break;
    case TConnectFailure::Other: text = tr("Не удалось подключиться к %1").arg(server); break;
  }
  Label2->setText(text);
}

void TForm2::Restart() {
  FSearch.Stop();
  // The result code goes back to 0 before the lobby is shown again.
  setResult(0);
  Panel2->hide();
  Panel1->show();
  Button1->setEnabled(true);
  Button2->setEnabled(true);
  Button3->setEnabled(false);
  Label2->clear();
  Memo1->clear();
  Memo1->show();
  ListBox1->clear();
  ListBox1->hide();
  FFound.clear();
  FPicked.reset();
  // The team returns to Terrorists with its preview, as on the first show.
  FTeam = TeamTerrorists;
  CopyPreview(0);
}
