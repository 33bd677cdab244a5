/*
 * Builds and drives the server window. The constructor lays out fixed-geometry widgets and wires
 * their signals. FormCreate then clears the relay's slots, settles the folders and looks up the
 * published address. The players panel and the map chooser share the client area, and the handlers
 * show one of them at a time. The players table is rebuilt from the match server's roster whenever
 * that server reports its rows changed, through a callback that the window installs and its
 * destructor removes. The host's map choice, round end and kicks are passed to the match server.
 */
#include "server/ServerUnit1.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>

#include "platform/Cp1251.h"
#include "platform/GameData.h"
#include "platform/LineReader.h"
#include "platform/Reporter.h"
#include "platform/WindowFonts.h"
#include "resources/Logo.h"
#include "server/MapList.h"
#include "server/MatchServer.h"
#include "server/Settings.h"

namespace {

// Background goes on the Base, Window and Button roles, and text on the three matching text roles,
// so lists, panels and buttons all take the same pair. autoFillBackground makes the widget paint
// its own Window colour.
void SetColours(QWidget* w, const QColor& background, const QColor& text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  p.setColor(QPalette::Window, background);
  p.setColor(QPalette::Button, background);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::ButtonText, text);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// A disabled button's caption greyed, as the system draws one, whatever colour it has when enabled.
void GreyWhenDisabled(QWidget* w) {
  // Only the Disabled group is set, so this must run after SetColours, whose setColor calls write
  // every group and would overwrite the grey.
  QPalette p = w->palette();
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  w->setPalette(p);
}

// The players' table: its columns and their widths, which fill its 353 pixels.
enum TPlayerColumn { SlotColumn, NameColumn, TeamColumn, KillsColumn, DeathsColumn, PingColumn, ColumnCount };
// The widths add up to 349.
constexpr int ColumnWidths[ColumnCount] = {34, 107, 60, 58, 50, 40};

// ItemIsEditable is left out, so cells can be selected but not edited. setItem hands each item to
// the table, which owns it.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

TForm1::TForm1(TRelayCore& core, TMatchServer& match, TErrorReporter& reporter, TReadInterfaces interfaces,
               QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FCore(core), FMatch(match), FReporter(reporter), FInterfaces(std::move(interfaces)) {
  setWindowTitle("Engine Taliv v0.1");
  setFixedSize(374, 330);
  move(225, 186);
  setFont(WindowFont("MS Sans Serif", 11));
  SetColours(this, QColor(192, 192, 192), Qt::black);

  QMenu* game = menuBar()->addMenu(tr("Игра"));
  New1 = game->menuAction();
  N1 = game->addAction(tr("Создать"), this, &TForm1::N1Click);
  N2 = game->addAction(tr("Закончить"), this, &TForm1::N2Click);
  IP1 = menuBar()->addAction("IP:127.0.0.1", this, &TForm1::IP1Click);

  auto* client = new QWidget(this);
  setCentralWidget(client);

  PlayersPanel = new QWidget(client);
  PlayersPanel->setGeometry(0, 0, 374, 306);
  ListBox2 = new QListWidget(PlayersPanel);
  ListBox2->setGeometry(8, 8, 353, 24);
  ListBox2->setFont(WindowFont("MS Sans Serif", 11, true));
  // A single 24-pixel row: ShowPlayerCount always leaves exactly one line in it.
  ListBox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetColours(ListBox2, Qt::black, Qt::yellow);
  ScoreLabel = new QLabel(PlayersPanel);
  ScoreLabel->setGeometry(8, 36, 353, 16);
  ScoreLabel->setFont(WindowFont("MS Sans Serif", 11, true));

  // No rows yet; ShowRows sets the row count from the roster.
  PlayersTable = new QTableWidget(0, ColumnCount, PlayersPanel);
  PlayersTable->setGeometry(8, 56, 353, 208);
  PlayersTable->setFont(WindowFont("MS Sans Serif", 11));
  SetColours(PlayersTable, Qt::black, Qt::yellow);
  PlayersTable->setHorizontalHeaderLabels(
      {tr("Слот"), tr("Имя"), tr("Команда"), tr("Убийства"), tr("Смерти"), tr("Пинг")});
  for (int column = 0; column < ColumnCount; ++column)
    PlayersTable->setColumnWidth(column, ColumnWidths[column]);
  PlayersTable->verticalHeader()->hide();
  PlayersTable->verticalHeader()->setDefaultSectionSize(18);
  PlayersTable->horizontalHeader()->setFixedHeight(20);
  PlayersTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  PlayersTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Whole rows are selected, one at a time. SelectedSlot reads the slot column of the first
  // selected cell's row, so any cell of a row identifies it.
  PlayersTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  PlayersTable->setSelectionMode(QAbstractItemView::SingleSelection);
  PlayersTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

  KickButton = new QPushButton(tr("Кикнуть"), PlayersPanel);
  KickButton->setGeometry(256, 270, 105, 28);
  KickButton->setEnabled(false);

  Panel1 = new QWidget(client);
  Panel1->setGeometry(8, 0, 353, 177);
  Panel1->setFont(WindowFont("Gungsuh", 11));
  // N1Click shows it and hides PlayersPanel; SpeedButton1Click and SpeedButton2Click reverse that.
  Panel1->hide();

  Label1 = new QLabel(tr("Выберите карту игры и нажмите создать"), Panel1);
  Label1->setGeometry(8, 8, 258, 11);
  FileListBox1 = new QListWidget(Panel1);
  FileListBox1->setGeometry(8, 24, 225, 129);
  FileListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  SetColours(FileListBox1, Qt::black, Qt::yellow);
  Label2 = new QLabel(Panel1);
  // Only positioned; FileListBox1Click sizes it to each title with adjustSize.
  Label2->move(8, 150);
  Image1 = new QLabel(Panel1);
  Image1->setGeometry(240, 32, 105, 25);
  Image1->setPixmap(DorvexLogo());
  Label4 = new QLabel("v0.2b 20.10.2004", Panel1);
  Label4->setGeometry(240, 56, 90, 11);  // wide enough for its date in the fallback font

  SpeedButton1 = new QPushButton(tr("Создать"), Panel1);
  SpeedButton1->setGeometry(240, 72, 105, 30);
  SpeedButton1->setFlat(true);
  SpeedButton1->setFont(WindowFont("Gungsuh", 13, true));
  SetColours(SpeedButton1, QColor(192, 192, 192), Qt::yellow);
  GreyWhenDisabled(SpeedButton1);
  // Stays disabled until FileListBox1Click finds a selected item.
  SpeedButton1->setEnabled(false);
  SpeedButton2 = new QPushButton(tr("Отмена"), Panel1);
  SpeedButton2->setGeometry(240, 112, 105, 30);
  SpeedButton2->setFlat(true);
  SpeedButton2->setFont(WindowFont("Gungsuh", 13, true));
  SetColours(SpeedButton2, QColor(192, 192, 192), Qt::green);

  // Clicks and keyboard moves both select; a click on the selected item
  // changes nothing and reads nothing again.
  connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this] { FileListBox1Click(); });
  connect(SpeedButton1, &QPushButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(PlayersTable, &QTableWidget::itemSelectionChanged, this,
          [this] { KickButton->setEnabled(SelectedSlot() != 0); });
  connect(KickButton, &QPushButton::clicked, this, &TForm1::KickButtonClick);
  // This replaces any earlier FOnRowsChanged. The destructor clears it so the match server never
  // calls into a window that is gone.
  FMatch.FOnRowsChanged = [this] { ShowRows(); };
}

TForm1::~TForm1() { FMatch.FOnRowsChanged = nullptr; }

void TForm1::FormCreate(const std::filesystem::path& dataDir) {
  FCore.ResetSlots();
  // Taken once, so settings.txt is written to this folder on every later IP1Click, even if the
  // working folder changes.
  FBaseDir = std::filesystem::current_path();
  // main passes a folder only when --map made it look one up; otherwise it is located here.
  FDataDir = dataDir.empty() ? LocateGameData("maps", "ServerDorvex") : dataDir;
  // The announced map stays the core's: default.map, or the one --map named.
  IP1Click();
  ShowRows();
}

void TForm1::IP1Click() {
  // FAddress is read again by RunWindow's discovery answers on each search, so a click also
  // changes the announced address.
  FAddress = PublishedAddress(FInterfaces());
  const std::string address = FormatIPv4(FAddress);
  IP1->setText(QString::fromStdString("IP:" + address));
  // The caption is updated before the write, so a failed write, reported through FReporter, still
  // leaves the new address shown.
  RunHandler(FReporter, [&] { WriteSettingsFile(FBaseDir, address); });
}

void TForm1::N1Click() {
  // Read the folder anew each time, so maps added while the server runs show up.
  FileListBox1->clear();
  for (const std::string& name : ListMapFiles(FDataDir / "maps"))
    FileListBox1->addItem(QString::fromStdString(name));
  // No current item and no selection; the button is disabled directly too, since a refilled list
  // holds no choice.
  FileListBox1->setCurrentItem(nullptr);
  SpeedButton1->setEnabled(false);
  PlayersPanel->hide();
  Panel1->show();
}

QListWidgetItem* TForm1::SelectedMap() const {
  const QList<QListWidgetItem*> selected = FileListBox1->selectedItems();
  // SingleSelection allows at most one selected item.
  return selected.isEmpty() ? nullptr : selected.front();
}

void TForm1::FileListBox1Click() {
  QListWidgetItem* item = SelectedMap();
  // The button is set before the early returns, so a cleared selection disables it.
  SpeedButton1->setEnabled(item != nullptr);
  if (!item) return;
  const std::filesystem::path path = FDataDir / "maps" / item->text().toStdString();
  std::error_code ec;
  // A file removed since the listing leaves Label2 and ListBox1 as they were; the error_code
  // overload does not throw.
  if (!std::filesystem::exists(path, ec)) return;
  RunHandler(FReporter, [&] {
    // Only the title is shown, so only the title is read, and that bounded.
    constexpr TLineLimits TitleOnly{1, 256};
    ListBox1 = ReadLines(path, TitleOnly);
    // The title line is converted from CP1251 to UTF-8 before Qt shows it.
    Label2->setText(QString::fromStdString(Cp1251ToUtf8(ListBox1.Strings(0))));
    Label2->adjustSize();
  });
}

void TForm1::SpeedButton1Click() {
  QListWidgetItem* item = SelectedMap();
  // The selected item counts, not the current one, so a list that only has focus creates nothing.
  if (!item) return;
  // The relay announces it once its round begins: at once while nobody plays.
  FMatch.ChooseMap(item->text().toStdString());
  Panel1->hide();
  PlayersPanel->show();
}

void TForm1::SpeedButton2Click() {
  Panel1->hide();
  PlayersPanel->show();
}

void TForm1::N2Click() { FMatch.EndRound(); }

void TForm1::ShowPlayerCount(int count) {
  ListBox2->clear();
  // The line is cleared first, so only the latest count shows.
  ListBox2->addItem(QString::fromStdString(PlayerCountLine(count)));
}

int TForm1::SelectedSlot() const {
  const QList<QTableWidgetItem*> selected = PlayersTable->selectedItems();
  if (selected.isEmpty()) return 0;
  // The slot number is kept in the slot cell's UserRole, not parsed from its text; a row with no
  // slot cell gives 0.
  const QTableWidgetItem* first = PlayersTable->item(selected.front()->row(), SlotColumn);
  return first ? first->data(Qt::UserRole).toInt() : 0;
}

void TForm1::ShowRows() {
  // Read before the rows are rewritten, because setItem replaces every cell and setRowCount may
  // drop the selected row.
  const int kept = SelectedSlot();
  const std::vector<TRosterRow> rows = FMatch.Roster().Rows();
  const QString unknown = "-";
  PlayersTable->setRowCount(int(rows.size()));
  int keptRow = -1;
  for (int i = 0; i < int(rows.size()); ++i) {
    const TRosterRow& row = rows[std::size_t(i)];
    auto* slot = Cell(QString::number(row.Slot));
    slot->setData(Qt::UserRole, row.Slot);
    PlayersTable->setItem(i, SlotColumn, slot);
    PlayersTable->setItem(i, NameColumn, Cell(QString::fromStdString(row.Name)));
    // No team shows "-", team 0 shows Т, and any other value shows КТ.
    const QString team = !row.Team ? unknown : *row.Team == 0 ? tr("Т") : tr("КТ");
    PlayersTable->setItem(i, TeamColumn, Cell(team));
    PlayersTable->setItem(i, KillsColumn, Cell(QString::number(row.Kills)));
    PlayersTable->setItem(i, DeathsColumn, Cell(QString::number(row.Deaths)));
    PlayersTable->setItem(i, PingColumn, Cell(row.RttMs ? QString::number(*row.RttMs) : unknown));
    // The selection follows the slot, not the row index. If slot 3 moves from row 2 to row 0, row
    // 0 is selected again; if slot 3 is gone, the selection is cleared.
    if (row.Slot == kept) keptRow = i;
  }
  if (keptRow >= 0)
    PlayersTable->selectRow(keptRow);
  else
    PlayersTable->clearSelection();
  KickButton->setEnabled(SelectedSlot() != 0);

  // Taken at the match server's current time, so a round that has just run out shows as over on
  // this refresh.
  const TRoundLine round = FMatch.Roster().Round(FMatch.NowMs());
  QString score = tr("Счёт: Т %1 — КТ %2").arg(round.ScoreT).arg(round.ScoreCT);
  if (round.State == TRoundState::Over) score += tr(", раунд окончен");
  ScoreLabel->setText(score);
}

void TForm1::KickButtonClick() {
  const int slot = SelectedSlot();
  // 0 means no row is selected, and nothing is kicked.
  if (slot != 0) FMatch.Kick(slot);
}
