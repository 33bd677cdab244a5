// The server window, offscreen: address publishing, the player count, the
// players' table with its kick, the end of a round and the map chooser.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <string>

#include "platform/Cp1251.h"
#include "platform/Reporter.h"
#include "server/MatchLink.h"
#include "server/MatchRoster.h"
#include "server/MatchServer.h"
#include "server/RelayCore.h"
#include "server/RelayServer.h"
#include "server/ServerUnit1.h"
#include "tests/support/Files.h"
#include "tests/support/MapBuilder.h"

namespace {

// A host with loopback, a LAN card and one that is down.
std::vector<TNetInterface> LanHost() {
  return {{"lo", true, true, {127, 0, 0, 1}, std::nullopt},
          {"eth0", true, false, {192, 168, 0, 7}, TIPv4{192, 168, 0, 255}},
          {"eth1", false, false, {10, 0, 0, 3}, TIPv4{10, 0, 0, 255}}};
}

}  // namespace

class ServerWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> FDir;
  std::filesystem::path FBase;
  TRelayCore FCore;
  // The relay's shell and the match channel as the server links them, neither listening.
  std::unique_ptr<TRelayServer> FRelay;
  std::unique_ptr<TMatchRoster> FRoster;
  std::unique_ptr<TMatchServer> FMatch;
  TCapturingReporter FReporter;
  std::unique_ptr<TForm1> FForm;

  std::vector<TNetInterface> FInterfaces = LanHost();

  // The window reads FInterfaces at every lookup.
  void MakeForm() {
    FForm = std::make_unique<TForm1>(FCore, *FMatch, FReporter, [this] { return FInterfaces; });
    FForm->FormCreate();
  }

private slots:
  void init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FBase = FDir->path().toStdString();
    QDir::setCurrent(FDir->path());
    FReporter = TCapturingReporter();
    FCore = TRelayCore();
    FRelay = std::make_unique<TRelayServer>(FCore);
    FRoster = std::make_unique<TMatchRoster>();
    FMatch = std::make_unique<TMatchServer>(*FRoster);
    LinkMatchToRelay(*FMatch, *FRelay, FCore);
    FInterfaces = LanHost();
  }
  // The relay tells the roster of a player: its slot held and one state line.
  void Hold(int slot, int team) {
    TRelayOutput out;
    out.Holdings.push_back({slot, true, "10.0.0." + std::to_string(slot), uint16_t(50000 + slot)});
    out.Reports.push_back({slot, team, 100});
    FMatch->RelaySlots(out);
  }
  QStringList Row(int row) const {
    QStringList cells;
    for (int column = 0; column < FForm->PlayersTable->columnCount(); ++column)
      cells << FForm->PlayersTable->item(row, column)->text();
    return cells;
  }
  void cleanup() {
    FForm.reset();
    FMatch.reset();
    FRelay.reset();
    FRoster.reset();
    QDir::setCurrent(QDir::tempPath());
    FDir.reset();
  }

  void startUpPublishesTheAddress() {
    FCore.Connect(1, "10.0.0.9", 50000, 0);  // a slot taken before the window opens
    MakeForm();
    FForm->show();
    QCOMPARE(FForm->IP1->text(), QString("IP:192.168.0.7"));
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("192.168.0.7\r\n"));
    QCOMPARE(FCore.MapName(), std::string("default.map"));
    QVERIFY(FCore.Slots() == TSlotTable{});
    QVERIFY(FForm->ListBox2->isVisible());
    QVERIFY(!FForm->Panel1->isVisible());

    // A click writes the file again even when nothing changed.
    std::filesystem::remove(FBase / "settings.txt");
    FForm->IP1->trigger();
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("192.168.0.7\r\n"));

    // ...and looks again: a host that moved to another network.
    FInterfaces = {{"wlan0", true, false, {10, 1, 2, 3}, TIPv4{10, 1, 2, 255}}};
    FForm->IP1->trigger();
    QCOMPARE(FForm->IP1->text(), QString("IP:10.1.2.3"));
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("10.1.2.3\r\n"));
    QVERIFY(FForm->FAddress == (TIPv4{10, 1, 2, 3}));
  }

  // --map names the core's map before the window opens; opening keeps it.
  void aMapChosenBeforeTheWindowOpensIsKept() {
    FCore.SetMapName("arena.map");
    MakeForm();
    QCOMPARE(FCore.MapName(), std::string("arena.map"));
  }

  void aHostWithNoLanFallsBackToLoopback() {
    FInterfaces = {{"lo", true, true, {127, 0, 0, 1}, std::nullopt},
                   {"eth0", false, false, {192, 168, 0, 7}, TIPv4{192, 168, 0, 255}}};
    MakeForm();
    QCOMPARE(FForm->IP1->text(), QString("IP:127.0.0.1"));
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("127.0.0.1\r\n"));
  }

  void anUnwritableSettingsFileIsReported() {
    std::filesystem::create_directory(FBase / "settings.txt");
    MakeForm();
    QCOMPARE(FForm->IP1->text(), QString("IP:192.168.0.7"));
    QCOMPARE(FReporter.FErrors.size(), size_t(1));
    QCOMPARE(FReporter.FErrors[0], "Cannot create file " + (FBase / "settings.txt").string());
    for (const auto& entry : std::filesystem::directory_iterator(FBase))  // no temporary left
      QVERIFY2(entry.path().filename().string().rfind("settings.txt.", 0) != 0, entry.path().c_str());
  }

  // A link planted where settings.txt goes is replaced, not written through.
  void aLinkInPlaceOfTheSettingsFileIsNotFollowed() {
    WriteFile(FBase / "victim", "precious\n");
    std::filesystem::create_symlink(FBase / "victim", FBase / "settings.txt");
    MakeForm();
    QCOMPARE(ReadFile(FBase / "victim"), std::string("precious\n"));
    QVERIFY(!std::filesystem::is_symlink(FBase / "settings.txt"));
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("192.168.0.7\r\n"));
  }

  void playerCountLine() {
    MakeForm();
    QCOMPARE(FForm->ListBox2->count(), 0);
    FForm->ShowPlayerCount(3);
    FForm->ShowPlayerCount(2);
    QCOMPARE(FForm->ListBox2->count(), 1);
    QCOMPARE(FForm->ListBox2->item(0)->text(), QString("Всего игроков: 2"));
  }

  void chooserListsSortsAndTakesAMap() {
    std::filesystem::create_directory(FBase / "maps");
    WriteFile(FBase / "maps" / "b.map", TMapBuilder().Title(Utf8ToCp1251("Бункер")).Text());
    WriteFile(FBase / "maps" / "A.map", TMapBuilder().Title("Alpha").Text());
    WriteFile(FBase / "maps" / "c.MAP", TMapBuilder().Title("Gamma").Text());
    WriteFile(FBase / "maps" / ".hidden.map", "x\r\n");
    WriteFile(FBase / "maps" / "notes.txt", "x\r\n");
    std::filesystem::create_directory(FBase / "maps" / "dir.map");
    MakeForm();
    FForm->show();

    FForm->N1->trigger();
    QVERIFY(FForm->Panel1->isVisible());
    QVERIFY(!FForm->ListBox2->isVisible());
    QStringList names;
    for (int i = 0; i < FForm->FileListBox1->count(); ++i) names << FForm->FileListBox1->item(i)->text();
    QCOMPARE(names, (QStringList{"A.map", "b.map", "c.MAP"}));

    // Nothing selected: "Создать" does nothing and the chooser stays.
    FForm->SpeedButton1Click();
    QVERIFY(FForm->Panel1->isVisible());
    QCOMPARE(FCore.MapName(), std::string("default.map"));

    FForm->FileListBox1->setCurrentRow(1);
    QVERIFY(FForm->SpeedButton1->isEnabled());
    QCOMPARE(FForm->Label2->text(), QString("Бункер"));
    QTest::mouseClick(FForm->SpeedButton1, Qt::LeftButton);
    QCOMPARE(FCore.MapName(), std::string("b.map"));
    QVERIFY(!FForm->Panel1->isVisible());
    QVERIFY(FForm->ListBox2->isVisible());
  }

  // Qt makes the first row current when the list takes focus, without
  // selecting it: that is no choice of the operator's.
  void focusWithoutASelectionChoosesNothing() {
    std::filesystem::create_directory(FBase / "maps");
    WriteFile(FBase / "maps" / "arena.map", TMapBuilder().Title("Arena").Text());
    WriteFile(FBase / "maps" / "bunker.map", TMapBuilder().Title("Bunker").Text());
    MakeForm();
    FForm->show();
    FForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));

    FForm->N1->trigger();
    QVERIFY(!FForm->SpeedButton1->isEnabled());
    FForm->FileListBox1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(FForm->FileListBox1->hasFocus());
    QCOMPARE(FForm->FileListBox1->currentRow(), 0);  // Qt's doing
    QVERIFY(FForm->FileListBox1->selectedItems().isEmpty());
    QVERIFY(!FForm->SpeedButton1->isEnabled());
    QCOMPARE(FForm->Label2->text(), QString());
    QTest::mouseClick(FForm->SpeedButton1, Qt::LeftButton);
    FForm->SpeedButton1Click();  // nor when called while disabled
    QCOMPARE(FCore.MapName(), std::string("default.map"));
    QVERIFY(FForm->Panel1->isVisible());

    // A key that moves the selection chooses: down from the current row.
    QTest::keyClick(FForm->FileListBox1, Qt::Key_Down);
    QVERIFY(FForm->SpeedButton1->isEnabled());
    QCOMPARE(FForm->Label2->text(), QString("Bunker"));
    QTest::mouseClick(FForm->SpeedButton1, Qt::LeftButton);
    QCOMPARE(FCore.MapName(), std::string("bunker.map"));
    QVERIFY(!FForm->Panel1->isVisible());

    // Reopened, the chooser again has nothing selected; the title stays.
    FForm->N1->trigger();
    QVERIFY(FForm->FileListBox1->selectedItems().isEmpty());
    QVERIFY(!FForm->SpeedButton1->isEnabled());
    QCOMPARE(FForm->Label2->text(), QString("Bunker"));
  }

  // Disabled, "Создать" is drawn grey, not in its yellow.
  void aDisabledCreateButtonLooksDisabled() {
    MakeForm();
    const QPalette palette = FForm->SpeedButton1->palette();
    QCOMPARE(palette.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::yellow));
    QVERIFY(palette.color(QPalette::Disabled, QPalette::ButtonText) != QColor(Qt::yellow));

    auto yellowPixels = [this](bool enabled) {
      FForm->SpeedButton1->setEnabled(enabled);
      const QImage image = FForm->SpeedButton1->grab().toImage();
      int count = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          count += c.red() > 200 && c.green() > 200 && c.blue() < 60;
        }
      return count;
    };
    QVERIFY(yellowPixels(true) > 20);
    QCOMPARE(yellowPixels(false), 0);
  }

  void cancelKeepsTheMapAndAnEmptyFileIsReported() {
    std::filesystem::create_directory(FBase / "maps");
    WriteFile(FBase / "maps" / "good.map", TMapBuilder().Title("Good one").Text());
    WriteFile(FBase / "maps" / "empty.map", "");
    MakeForm();
    FForm->show();
    FForm->N1Click();

    FForm->FileListBox1->setCurrentRow(1);  // good.map
    QCOMPARE(FForm->Label2->text(), QString("Good one"));
    FForm->FileListBox1->setCurrentRow(0);  // empty.map
    QCOMPARE(FReporter.FErrors, (std::vector<std::string>{"List index out of bounds (0)"}));
    QCOMPARE(FForm->Label2->text(), QString("Good one"));
    QVERIFY(FForm->SpeedButton1->isEnabled());

    QTest::mouseClick(FForm->SpeedButton2, Qt::LeftButton);
    QCOMPARE(FCore.MapName(), std::string("default.map"));
    QVERIFY(!FForm->Panel1->isVisible());
    QCOMPARE(FForm->Label2->text(), QString("Good one"));
  }

  // A row per held slot, refreshed as the roster changes; the selected row's
  // player can be kicked, which frees the slot in the relay too.
  void playersTableShowsTheRosterAndKicks() {
    MakeForm();
    FForm->show();
    QCOMPARE(FForm->PlayersTable->rowCount(), 0);
    QVERIFY(!FForm->KickButton->isEnabled());
    QCOMPARE(FForm->ScoreLabel->text(), QString("Счёт: Т 0 — КТ 0"));

    Hold(3, 1);
    Hold(1, 0);
    QCOMPARE(FForm->PlayersTable->rowCount(), 2);
    QCOMPARE(Row(0), (QStringList{"1", "Player 1", "Т", "0", "0", "-"}));
    QCOMPARE(Row(1), (QStringList{"3", "Player 3", "КТ", "0", "0", "-"}));

    // The selection follows its player through a refresh.
    FForm->PlayersTable->selectRow(1);
    QVERIFY(FForm->KickButton->isEnabled());
    Hold(2, 0);
    QCOMPARE(FForm->PlayersTable->rowCount(), 3);
    QCOMPARE(FForm->PlayersTable->selectedItems().front()->row(), 2);

    // The relay's own connections on slots 1..3, for the kick to close one.
    for (TConnectionId id = 1; id <= 3; ++id) FCore.Connect(id, "10.0.0." + std::to_string(id), 50000, 0);
    QTest::mouseClick(FForm->KickButton, Qt::LeftButton);
    QCOMPARE(FForm->PlayersTable->rowCount(), 2);
    QCOMPARE(Row(0).front(), QString("1"));
    QCOMPARE(Row(1).front(), QString("2"));
    QVERIFY(!FForm->KickButton->isEnabled());
    QCOMPARE(FCore.ConnectionCount(), size_t(2));
    QCOMPARE(int(FCore.Slots()[3]), 0);
  }

  void missingMapsFolderAndTheIdleMenuItem() {
    MakeForm();
    // None in the working directory: the installed or the source tree's maps.
    QVERIFY(FForm->FDataDir != FBase);
    QVERIFY(std::filesystem::is_directory(FForm->FDataDir / "maps"));
    // A folder without maps/ lists nothing and reports nothing.
    FForm->FDataDir = FBase;
    FForm->show();
    FForm->N1Click();
    QCOMPARE(FForm->FileListBox1->count(), 0);
    QVERIFY(FReporter.FErrors.empty());

    // "Закончить" ends the round, whatever the chooser shows.
    FForm->N2->trigger();
    QVERIFY(FForm->isVisible());
    QVERIFY(FForm->Panel1->isVisible());
    QVERIFY(FRoster->Round(FMatch->NowMs()).State == TRoundState::Over);
    QCOMPARE(FForm->ScoreLabel->text(), QString("Счёт: Т 0 — КТ 0, раунд окончен"));
  }

  void windowLooksAsItShould() {
    MakeForm();
    QCOMPARE(FForm->windowTitle(), QString("Engine Taliv v0.1"));
    QCOMPARE(FForm->size(), QSize(374, 330));
    QCOMPARE(FForm->New1->text(), QString("Игра"));
    QCOMPARE(FForm->N1->text(), QString("Создать"));
    QCOMPARE(FForm->N2->text(), QString("Закончить"));
    QStringList headers;
    for (int column = 0; column < FForm->PlayersTable->columnCount(); ++column)
      headers << FForm->PlayersTable->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, (QStringList{"Слот", "Имя", "Команда", "Убийства", "Смерти", "Пинг"}));
    QCOMPARE(FForm->KickButton->text(), QString("Кикнуть"));
    QCOMPARE(FForm->Label4->text(), QString("v0.2b 20.10.2004"));
    QCOMPARE(FForm->Image1->pixmap().size(), QSize(100, 20));
  }
};

QTEST_MAIN(ServerWindowTest)
#include "ServerWindowTest.moc"
